/*
 * Adds zoom, fit, actual-size, centre and overlay-opacity items to a menu and keeps the opacity
 * ticks matching the scene. Each item runs a lambda on the session's scene or the map view. Items
 * that change the scene then call the `rendered` callback; the zoom items go to the map view
 * without it. `render` does nothing until `addItems` has made the opacity group.
 */
#include "ui/ViewCommands.h"

#include <QActionGroup>
#include <QMenu>
#include <QWidget>

#include "app/Session.h"
#include "maps/MapViewSettings.h"
#include "ui/MapView.h"

namespace glidara {

namespace {

// Zoom in multiplies by this factor and zoom out by its inverse, so one of each returns to the
// same scale.
constexpr double kZoomStep = 1.25;

}  // namespace

ViewCommands::ViewCommands(Session& session, MapView& map, QWidget& window,
                           std::function<void()> rendered)
    : QObject(&window),
      session_(session),
      map_(map),
      window_(window),
      rendered_(std::move(rendered)) {}

void ViewCommands::addItems(QMenu& menu) {
    auto add = [&](const QString& text, const char* name, QList<QKeySequence> keys,
                   std::function<void()> run) {
        // The lambda owns its command, so the `std::function` lives as long as the connection.
        QAction* action = menu.addAction(text, this, [run = std::move(run)] { run(); });
        action->setObjectName(name);
        if (!keys.isEmpty()) {
            action->setShortcuts(keys);
            // The keys work wherever the focus is in the window, not only while the menu shows.
            window_.addAction(action);
        }
        return action;
    };
    add(tr("Zoom In"), "ZoomIn", {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)},
        [this] { map_.zoomAboutPointer(kZoomStep); });
    add(tr("Zoom Out"), "ZoomOut", {QKeySequence(Qt::Key_Minus)},
        [this] { map_.zoomAboutPointer(1 / kZoomStep); });
    add(tr("Fit to Window"), "FitToWindow", {}, [this] {
        session_.scene().fitToWindow();
        rendered_();
    });
    add(tr("Actual Size"), "ActualSize", {}, [this] {
        session_.scene().actualSize();
        rendered_();
    });
    add(tr("Centre Map"), "CentreMap", {QKeySequence(Qt::Key_Home)}, [this] {
        session_.scene().centreMap(session_.view().circlesShown);
        rendered_();
    });

    QMenu* opacity = menu.addMenu(tr("Overlay Opacity"));
    opacity->setObjectName("OverlayOpacity");
    // A Qt action group is exclusive by default, so at most one opacity level shows ticked.
    opacities_ = new QActionGroup(this);
    // Levels step down by 10 from the maximum; a minimum that is not a multiple of 10 below the
    // maximum is not itself listed.
    for (int percent = MapViewSettings::kMaxOpacity; percent >= MapViewSettings::kMinOpacity;
         percent -= 10) {
        QAction* level = opacity->addAction(tr("%1 %").arg(percent), this, [this, percent] {
            session_.scene().setOpacity(percent);
            rendered_();
        });
        level->setCheckable(true);
        // The percent is stored on the action so `render` can compare it with the scene's opacity.
        level->setData(percent);
        opacities_->addAction(level);
    }
    // Ticks the current opacity as soon as the items exist.
    render();
}

void ViewCommands::render() {
    if (opacities_ == nullptr) {
        return;
    }
    const int shown = session_.scene().opacity();
    for (QAction* level : opacities_->actions()) {
        // An opacity that is none of the listed levels leaves every level unticked.
        level->setChecked(level->data().toInt() == shown);
    }
}

}  // namespace glidara
