/*
 * Builds the line that names what the map shows, and the picture saved from the map. shownCaption
 * gathers the map name, the parameter with its unit, the date, the local and Zulu hours and the
 * forecast period from the session. printPicture composes the canvas and puts it under a white
 * caption strip. The caption decides both whether the legend may be drawn and whether the strip is
 * added, so an empty caption gives back the plain composed map.
 */
#include "ui/PrintPicture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "app/Session.h"
#include "display/ScaleEditor.h"
#include "display/qt/LegendImage.h"
#include "display/qt/QImageCanvas.h"
#include "forecast/Catalogue.h"
#include "retrieval/Availability.h"
#include "ui/QtText.h"

namespace glidara {

QString shownCaption(Session& session) {
    const SelectionBar& bar = session.selection().bar();
    const int parameter = session.settings().currentParameter;
    // No caption while the bar has no parameter label or the current parameter lies outside
    // 1..kParameterCount, so kParameters below is only indexed with a checked number.
    if (bar.parameterLabel.empty() || parameter < 1 || parameter > kParameterCount) {
        return {};
    }
    QString what = qs(std::string(kParameters[static_cast<std::size_t>(parameter)].name));
    if (const std::string unit = unitText(parameter, session.settings().units); !unit.empty()) {
        what += QStringLiteral(" [%1]").arg(qs(unit));
    }
    const ListDate& date = session.selection().date();
    QStringList parts;
    // The hour part pads currentTime to two digits after the local label, so hour 9 reads "09z".
    parts << qs(session.scene().mapName()) << what
          << qs(longDateText(DateTime{date.year, date.month, date.day}))
          << QStringLiteral("%1 local (%2z)")
                 .arg(qs(bar.timeLabel))
                 .arg(session.settings().currentTime, 2, 10, QLatin1Char('0'));
    if (!bar.forecastPeriod.empty()) {
        parts << QStringLiteral("%1 forecast").arg(qs(bar.forecastPeriod));
    }
    // Parts are joined with spaced en dashes, and the forecast period is only added when the bar
    // has one.
    return parts.join(QStringLiteral("  \u2013  "));
}

QImage printPicture(Session& session, QImageCanvas& canvas) {
    const QString caption = shownCaption(session);
    MapScene& scene = session.scene();
    const double low = scene.dataPlot().dataMin();
    const double high = scene.dataPlot().dataMax();
    QImage map;
    // The legend needs a caption and a data range whose low is not above its high; otherwise the
    // canvas is taken as composed, with no legend.
    if (!caption.isEmpty() && low <= high) {
        LegendBar bar;
        map = pictureWithLegend(canvas, session.scene().schemes().scale(), low, high,
                                session.settings().currentParameter, session.settings().units, bar);
    } else {
        map = canvas.composed();
    }
    if (caption.isEmpty()) {
        return map;
    }
    QFont font;
    font.setPixelSize(14);
    font.setBold(true);
    // The strip is one line of the 14-pixel bold font plus 10 pixels, and the map is drawn below
    // it, so the picture is that much taller than the map.
    const int strip = QFontMetrics(font).height() + 10;
    QImage picture(map.width(), map.height() + strip, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The caption is inset 8 pixels on each side and centred vertically in the strip.
    painter.drawText(QRect(8, 0, map.width() - 16, strip), Qt::AlignVCenter | Qt::AlignLeft,
                     caption);
    painter.drawImage(0, strip, map);
    return picture;
}

}  // namespace glidara
