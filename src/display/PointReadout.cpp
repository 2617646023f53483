/*
 * Turns a pointer position on the picture into a readout of the forecast at the nearest drawn grid
 * point. readPoint converts pixels to latitude and longitude and finds the closest circle of the
 * shown field's region, measuring in pixels. It rejects that circle when it lies more than one
 * grid spacing from the pointer on the great circle, then fills in the shown value, the second
 * value, the wind and the hour. readoutLine and readoutPlace format a readout as text.
 * pointParameters lists every parameter at the readout's model point. All of them read the
 * request's day at the selected slot.
 */
#include "display/PointReadout.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "display/ScaleEditor.h"
#include "forecast/Catalogue.h"
#include "forecast/ForecastDay.h"
#include "forecast/ForecastTime.h"
#include "maps/GeoTransform.h"
#include "maps/GreatCircle.h"
#include "maps/ModelGrid.h"

namespace glidara {

namespace {

constexpr double kDegreesPerRadian = 180 / 3.14159265358979323846;
// The model grid's spacing: a pointer further than this from every grid point is off the data.
constexpr double kGridSpacingKm = 20;

// Maps a model point into the field's region grid: with x0 10, model column 12 becomes j 3. It
// returns nothing when the field is not held or the point falls outside the field's grid.
std::optional<ReadoutValue> valueAt(const PlotRequest& request, int parameter, int modelX,
                                    int modelY) {
    const auto g = regionGrid(*request.day, parameter, request.slot);
    if (!g) {
        return std::nullopt;
    }
    const int j = modelX - g->x0 + 1;
    const int i = modelY - g->y0 + 1;
    if (j < 1 || j > g->nx || i < 1 || i > g->ny) {
        return std::nullopt;
    }
    // The grid value is held as a whole number, and that number is what gets formatted.
    const int v = request.day->grid.at(parameter, request.slot, j, i);
    return ReadoutValue{parameter, v, readoutValueText(parameter, v, request.units)};
}

// Prints three decimals with a hemisphere letter: -77.8123 becomes "77.812W".
std::string degreesText(double degrees, char positive, char negative) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f%c", std::fabs(degrees),
                  degrees < 0 ? negative : positive);
    return text;
}

std::string nameOf(int parameter) {
    return std::string(kParameters[static_cast<std::size_t>(parameter)].name);
}

struct LatLon {
    double lat = 0;
    double lon = 0;
};

// The place under a picture point, or nullopt off the map's part of the picture.
std::optional<LatLon> pictureLatLon(const GeoTransform& t, double column, double row) {
    // Column 0 and row 0 are the top-left corner at (topLat, leftLon); each pixel steps by the
    // transform's per-pixel amounts, and any place past the four edges counts as off the map.
    const double lon = t.leftLon + column * t.lonPerPixel;
    const double lat = t.topLat + row * t.latPerPixel;
    if (lon < t.leftLon || lon > t.rightLon || lat > t.topLat || lat < t.bottomLat) {
        return std::nullopt;
    }
    return LatLon{lat, lon};
}

struct GridIndex {
    int column = 0;
    int row = 0;
};

// The nearest circle as the picture shows it: distances in picture pixels.
std::optional<GridIndex> nearestCircle(const PlotRequest& request, const RegionGrid& g,
                                       double column, double row) {
    const GeoTransform& t = *request.transform;
    // Squared pixel distances order the points the same way true distances do, and the strict <
    // keeps the first of any equal distances. bestJ stays 0 only when no distance beats infinity,
    // as in a grid with no cells.
    double best = std::numeric_limits<double>::infinity();
    int bestJ = 0;
    int bestI = 0;
    for (int i = 1; i <= g.ny; ++i) {
        for (int j = 1; j <= g.nx; ++j) {
            const int x = g.x0 + j - 1;
            const int y = g.y0 + i - 1;
            const double dx = t.column(request.grid->at(x, y, kPlaneLongitude)) - column;
            const double dy = t.row(request.grid->at(x, y, kPlaneLatitude)) - row;
            const double d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                bestJ = j;
                bestI = i;
            }
        }
    }
    if (bestJ == 0) {
        return std::nullopt;
    }
    return GridIndex{bestJ, bestI};
}

// The grid point's place in degrees; false when it lies more than a grid spacing from `place`.
bool placeGridPoint(PointReadout& r, const ModelGrid& grid, const LatLon& place) {
    const double pointLat = grid.at(r.modelX, r.modelY, kPlaneLatitude);
    const double pointLon = grid.at(r.modelX, r.modelY, kPlaneLongitude);
    // The limit is measured from the pointer's own place, not from the circle on screen: a pointer
    // 25 km from its nearest grid point gives no readout.
    if (greatCircleKm(place.lat, place.lon, pointLat, pointLon) > kGridSpacingKm) {
        return false;
    }
    r.latitude = pointLat * kDegreesPerRadian;
    r.longitude = pointLon * kDegreesPerRadian;
    return true;
}

// The shown value, the second line's and the wind at the grid point.
void readValues(PointReadout& r, const PlotRequest& request) {
    // This is dereferenced without a check because readPoint has already found this parameter's
    // grid for this slot, with the point inside it.
    r.shown = *valueAt(request, request.parameter, r.modelX, r.modelY);
    const int added = request.addedParameter;
    // The second line is skipped when it would repeat the shown parameter, or when the shown
    // parameter is wind speed.
    if (added >= 1 && added <= kParameterCount && added != request.parameter &&
        request.parameter != Parameter::WindSpeed) {
        r.second = valueAt(request, added, r.modelX, r.modelY);
    }
    // Wind is read whatever parameter is shown; each part stays unset when its field is not held
    // for the slot.
    const auto speed = valueAt(request, Parameter::WindSpeed, r.modelX, r.modelY);
    const auto direction = valueAt(request, Parameter::WindDirection, r.modelX, r.modelY);
    if (speed) {
        r.windSpeed = speed->value;
    }
    if (direction) {
        r.windDirection = direction->value;
    }
}

void readHour(PointReadout& r, const PlotRequest& request) {
    const DownloadRecord& record = request.day->status.at(request.parameter, request.slot);
    // The hour and forecast period come from the download record of the shown parameter and slot.
    r.zuluHour = record.validZulu();
    r.localHour = localHourOf(r.zuluHour, request.mapZuluOffset);
    r.period = record.forecastPeriod();
    r.units = request.units;
}

}  // namespace

std::string readoutValueText(int parameter, int value, const Units& units) {
    const std::string unit = unitText(parameter, units);
    const std::string number = labelValue(parameter, value, units);
    // A parameter with no unit text gets the number alone.
    return unit.empty() ? number : number + " " + unit;
}

std::optional<PointReadout> readPoint(const PlotRequest& request, double column, double row) {
    // Returns nothing when no parameter is shown or any of the request's three pointers is null.
    if (!request.parameterShown || request.transform == nullptr || request.grid == nullptr ||
        request.day == nullptr) {
        return std::nullopt;
    }
    const auto place = pictureLatLon(*request.transform, column, row);
    if (!place) {
        return std::nullopt;
    }
    const auto g = regionGrid(*request.day, request.parameter, request.slot);
    if (!g) {
        return std::nullopt;
    }
    const auto nearest = nearestCircle(request, *g, column, row);
    if (!nearest) {
        return std::nullopt;
    }
    PointReadout r;
    // The readout keeps both the region-grid indices and the model indices derived from them
    // through x0 and y0.
    r.column = nearest->column;
    r.row = nearest->row;
    r.modelX = g->x0 + r.column - 1;
    r.modelY = g->y0 + r.row - 1;
    if (!placeGridPoint(r, *request.grid, *place)) {
        return std::nullopt;
    }
    readValues(r, request);
    readHour(r, request);
    return r;
}

std::vector<std::string> readoutPlace(const PointReadout& r) {
    // Gives four parts in order: the place, as in "40.741N 77.812W"; the model X and Y; the local
    // and Zulu hour; and the forecast period.
    return {degreesText(r.latitude, 'N', 'S') + " " + degreesText(r.longitude, 'E', 'W'),
            "X " + std::to_string(r.modelX) + " Y " + std::to_string(r.modelY),
            localTimeLabel(r.localHour) + " local, " + std::to_string(r.zuluHour) + "Z",
            std::to_string(r.period) + "hr forecast"};
}

std::string readoutLine(const PointReadout& r) {
    const std::string separator = "   |   ";
    std::string line = nameOf(r.shown.parameter) + " " + r.shown.text;
    if (r.second) {
        line += separator + nameOf(r.second->parameter) + " " + r.second->text;
    }
    // The wind part appears when either speed or direction is known; the direction prints in whole
    // degrees, as in "from 270°".
    if (r.windSpeed || r.windDirection) {
        line += separator + "Wind";
        if (r.windSpeed) {
            line += " " + readoutValueText(Parameter::WindSpeed, *r.windSpeed, r.units);
        }
        if (r.windDirection) {
            line += " from " + std::to_string(*r.windDirection) + "\u00B0";
        }
    }
    for (const std::string& part : readoutPlace(r)) {
        line += separator + part;
    }
    return line;
}

std::vector<ParameterValue> pointParameters(const PlotRequest& request,
                                            const PointReadout& readout) {
    std::vector<ParameterValue> values;
    // Gives exactly kParameterCount entries, one per parameter, with empty text for a parameter
    // whose field is not held at this point.
    for (int p = 1; p <= kParameterCount; ++p) {
        const auto v = valueAt(request, p, readout.modelX, readout.modelY);
        values.push_back({p, nameOf(p), v ? v->text : std::string()});
    }
    return values;
}

}  // namespace glidara
