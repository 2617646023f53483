/*
 * Shows the session's day summary on a flat button under the map. Clicking sends the scene and
 * selection to the day-best flow, which picks that hour, and then calls `changed` so the window
 * redraws.
 */
#include "ui/DaySummaryBar.h"

#include "app/DaySummaryFlow.h"
#include "app/Session.h"
#include "ui/QtText.h"

namespace glidara {

DaySummaryBar::DaySummaryBar(Session& session, std::function<void()> changed, QWidget* parent)
    : QPushButton(parent), session_(session), changed_(std::move(changed)) {
    setObjectName("DaySummary");
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("text-align: left; padding: 1px 4px;"));
    setToolTip(
        tr("The best value of the day for the parameter shown, over the part of the map "
           "in the window, from every hour held. Click to show that hour; the point is "
           "ringed on the map"));
    connect(this, &QPushButton::clicked, this, [this] {
        goToDayBest(session_.scene(), session_.selection());
        if (changed_) {
            changed_();
        }
    });
    hide();
}

void DaySummaryBar::render() {
    const std::string text = daySummaryOf(session_.scene()).text;
    setText(qs(text));
    // An empty summary hides the bar, and the constructor hides it too, so it stays hidden until a
    // render finds text.
    setVisible(!text.empty());
}

}  // namespace glidara
