/*
 * Finds where and when the plotted parameter is best over the map area in the window, and lets the
 * selection jump there. daySummaryOf builds the line from the scene's transform, day and grid.
 * goToDayBest reuses it: it turns the best slot into a local time label, chooses that time, and
 * marks the point.
 */
#include "app/DaySummaryFlow.h"

#include "app/MapScene.h"
#include "app/SelectionFlow.h"
#include "forecast/ForecastTime.h"

namespace glidara {

DaySummaryLine daySummaryOf(const MapScene& scene) {
    DaySummaryLine line;
    const int parameter = scene.plottedParameter();
    // With no parameter plotted, or terrain drawn, the line has no best and empty text.
    if (parameter == 0 || scene.terrain()) {
        return line;
    }
    const GeoTransform& t = scene.transform();
    const PictureEdges window{t.visibleTopLat, t.visibleBottomLat, t.visibleLeftLon,
                              t.visibleRightLon};
    line.best = findDayBest(scene.day(), scene.grid(), window, t.circleRadiusUnits, parameter);
    if (line.best) {
        line.text =
            daySummaryText(parameter, *line.best, scene.definition().zuluOffset, scene.units());
    }
    return line;
}

bool goToDayBest(MapScene& scene, SelectionFlow& selection) {
    const DaySummaryLine line = daySummaryOf(scene);
    if (!line.best) {
        return false;
    }
    // A slot with no zulu hour counts as hour 0.
    const int zulu = zuluHourOfSlot(line.best->slot).value_or(0);
    selection.chooseTime(localTimeLabel(localHourOf(zulu, scene.definition().zuluOffset)));
    // If choosing the label did not land on the best slot, no point is marked.
    if (selection.slot() != line.best->slot) {
        return false;
    }
    scene.markPoint(line.best->lat, line.best->lon);
    return true;
}

}  // namespace glidara
