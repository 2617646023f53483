#include "ui/MapCommands.h"

#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include "app/Session.h"
#include "ui/TaskSettingsWindow.h"

namespace glidara {

MapCommands::MapCommands(Session& session, QStatusBar& statusBar, QWidget* window,
                         std::function<void()> rendered)
    : QObject(window), session_(session), rendered_(std::move(rendered)) {
    taskWindow_ = new TaskSettingsWindow([this] { session_.scene().closeTaskForm(); }, window);
    resolution_ = new QLabel(&statusBar);
    resolution_->setObjectName("Res");
    resolution_->setToolTip(tr("Feet per pixel and degrees per pixel, vertically"));
    statusBar.addPermanentWidget(resolution_);
}

void MapCommands::addTaskItems(QMenu& menu) {
    QAction* task = menu.addAction(tr("Edit Task"), this, [this] {
        session_.scene().mnuEditTask();
        rendered_();
        if (session_.scene().taskForm().visible) {
            taskWindow_->showInFront();
        }
    });
    task->setObjectName("mnuEditTask");
    QAction* circles =
        menu.addAction(tr("Hide/Show Circles"), this, [this] { session_.mnuHideCircles(); });
    circles->setObjectName("mnuHideCircles");
}

void MapCommands::addTurnpointItems(QMenu& menu) {
    menu.addAction(tr("Turnpoint Size..."), this, [this] {
        session_.scene().tptSize();
        rendered_();
    });
    menu.addAction(tr("Leszno"), this, [this] {
        session_.scene().LesznoThermals();
        rendered_();
    });
}

void MapCommands::render() {
    const MapScene& scene = session_.scene();
    resolution_->setText(QString::fromStdString(scene.definition().resolutionText));
    taskWindow_->render(scene.taskForm());
}

}  // namespace glidara
