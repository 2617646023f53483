/*
 * Builds the map menu's task, turnpoint and units commands, and keeps the status bar's resolution
 * label and the task and units windows in step with the session. Each menu action runs a command
 * on the session's scene and then calls `rendered`, so the main window redraws from the scene's
 * new state. render() is the reverse path: it pulls the scene's definition, zoom and task form and
 * writes them into the label and the two windows. The object is a Qt child of `window` and is
 * destroyed with it.
 */
#include "ui/MapCommands.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <cmath>

#include "app/Session.h"
#include "ui/QtText.h"
#include "ui/TaskSettingsWindow.h"
#include "ui/UnitsWindow.h"

namespace glidara {

MapCommands::MapCommands(Session& session, QStatusBar& statusBar, QWidget* window,
                         std::function<void()> rendered)
    : QObject(window), session_(session), rendered_(std::move(rendered)) {
    // Closing the task window closes the scene's task form, so the form's `visible` flag follows
    // the window.
    taskWindow_ = new TaskSettingsWindow([this] { session_.scene().closeTaskForm(); }, window);
    unitsWindow_ = new UnitsWindow(
        session_, [this] { rendered_(); }, window);
    resolution_ = new QLabel(&statusBar);
    resolution_->setObjectName("resolution");
    resolution_->setToolTip(
        tr("The map's scale at the zoom shown: feet and degrees of latitude per screen pixel"));
    // As a permanent widget the label sits at the status bar's right and is not covered by
    // temporary messages.
    statusBar.addPermanentWidget(resolution_);
}

void MapCommands::addTaskItems(QMenu& menu) {
    QAction* task = menu.addAction(tr("Edit Task"), this, [this] {
        session_.scene().editTaskCommand();
        rendered_();
        // The redraw runs first, so the task window already holds the form's contents when it is
        // brought forward; it is shown only if the command left the form open.
        if (session_.scene().taskForm().visible) {
            taskWindow_->showInFront();
        }
    });
    task->setObjectName("mnuEditTask");
    // Its caption names what choosing it does; render keeps it so.
    circles_ = menu.addAction(qs(std::string(circlesToggleCaption(session_.view().circlesShown))),
                              this, [this] { session_.toggleCircles(); });
    circles_->setObjectName("mnuHideCircles");
}

void MapCommands::addTurnpointItems(QMenu& menu) {
    menu.addAction(tr("Load Turnpoints…"), this,
                   [this] {
                       session_.scene().loadTurnpointsCommand();
                       rendered_();
                   })
        ->setObjectName("mnuLoadTurnpoints");
    // Unlike its neighbours, no redraw follows the export.
    menu.addAction(tr("Export Task…"), this, [this] { session_.scene().exportTaskCommand(); })
        ->setObjectName("mnuExportTask");
    menu.addAction(tr("Import Task…"), this,
                   [this] {
                       session_.scene().importTaskCommand();
                       rendered_();
                       if (session_.scene().taskForm().visible) {
                           taskWindow_->showInFront();
                       }
                   })
        ->setObjectName("mnuImportTask");
    menu.addAction(tr("Turnpoint Size..."), this, [this] {
        session_.scene().askTurnpointSizes();
        rendered_();
    });
    menu.addAction(tr("Leszno"), this, [this] {
        session_.scene().plotThermalList();
        rendered_();
    });
}

void MapCommands::addUnitsItem(QMenu& menu) {
    menu.addAction(tr("Units..."), this, [this] { unitsWindow_->showInFront(); })
        ->setObjectName("mnuUnits");
}

void MapCommands::render() {
    const MapScene& scene = session_.scene();
    // What one pixel of the screen spans on the ground at the zoom shown.
    if (const auto scale = pixelScale(scene.definition()); scale && scene.zoom() > 0) {
        resolution_->setText(tr("%1 ft/pixel (%2\u00B0)")
                                 .arg(std::lround(scale->feet / scene.zoom()))
                                 .arg(scale->degrees / scene.zoom(), 0, 'g', 2));
    } else {
        resolution_->clear();
    }
    taskWindow_->render(scene.taskForm());
    unitsWindow_->render();
    // The circles action exists only once addTaskItems has run, so render may safely come before
    // the menu is built.
    if (circles_ != nullptr) {
        circles_->setText(qs(std::string(circlesToggleCaption(session_.view().circlesShown))));
    }
}

}  // namespace glidara
