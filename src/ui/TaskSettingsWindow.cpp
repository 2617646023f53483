/*
 * A window with the read-only task text and two distance labels, filled by render from a TaskForm.
 * render can hide the window but never shows it; only showInFront does that. Closing the window
 * runs the closed_ callback.
 */
#include "ui/TaskSettingsWindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/TaskForm.h"
#include "ui/ChildWindow.h"
#include "ui/QtText.h"

namespace glidara {

TaskSettingsWindow::TaskSettingsWindow(std::function<void()> closed, QWidget* parent)
    : QWidget(parent, Qt::Window), closed_(std::move(closed)) {
    setObjectName("TaskForm");
    setWindowTitle(tr("Task Settings"));
    auto* grid = new QGridLayout(this);
    taskText_ = new QLineEdit(this);
    taskText_->setObjectName("TaskText");
    taskText_->setReadOnly(true);
    taskText_->setMinimumWidth(260);
    grid->addWidget(taskText_, 0, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Center Distance :"), this), 1, 0);
    centerDistance_ = new QLabel(this);
    centerDistance_->setObjectName("CenterDistance");
    grid->addWidget(centerDistance_, 1, 1);
    distanceInUnits_ = new QLabel(this);
    distanceInUnits_->setObjectName("DistanceInUnits");
    grid->addWidget(distanceInUnits_, 2, 0, 1, 2);
}

void TaskSettingsWindow::render(const TaskForm& form) {
    taskText_->setText(qs(form.taskText));
    centerDistance_->setText(qs(form.centerDistance));
    distanceInUnits_->setText(qs(form.distanceInUnits));
    // An empty text hides the label, so no blank line is left in the grid.
    distanceInUnits_->setVisible(!form.distanceInUnits.empty());
    // The window is hidden only when the form says so. Opening it is left to showInFront.
    if (!form.visible && isVisible()) {
        hide();
    }
}

void TaskSettingsWindow::showInFront() {
    showOverOwner(this);
}

void TaskSettingsWindow::closeEvent(QCloseEvent* event) {
    closed_();
    event->accept();
}

}  // namespace glidara
