#include "ui/MainWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/Session.h"

namespace glidara {

namespace {

Key keyOf(int qtKey) {
    switch (qtKey) {
        case Qt::Key_F1:
            return Key::F1;
        case Qt::Key_Left:
            return Key::Left;
        case Qt::Key_Right:
            return Key::Right;
        default:
            return Key::Other;
    }
}

}  // namespace

MainWindow::MainWindow(Session& session, std::function<void()> endProgram, QWidget* parent)
    : QMainWindow(parent), session_(session), endProgram_(std::move(endProgram)) {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    auto* topRow = new QHBoxLayout();

    mapLabel_ = new QLabel(central);
    mapLabel_->setObjectName("SeeMap");
    mapLabel_->setFrameShape(QFrame::Panel);
    mapLabel_->setFrameShadow(QFrame::Sunken);
    mapLabel_->setMinimumWidth(160);
    topRow->addWidget(mapLabel_);
    topRow->addStretch(1);

    accountButton_ = new QPushButton(tr("Dr Tarvel Account"), central);
    accountButton_->setObjectName("DrTarvel");
    connect(accountButton_, &QPushButton::clicked, this, [this] { session_.DrTarvel(); });
    topRow->addWidget(accountButton_);
    column->addLayout(topRow);

    mapArea_ = new QScrollArea(central);
    mapArea_->setObjectName("MapArea");
    mapArea_->setBackgroundRole(QPalette::Dark);
    column->addWidget(mapArea_, 1);
    setCentralWidget(central);
    resize(1100, 800);

    minuteTimer_.setInterval(60000);
    connect(&minuteTimer_, &QTimer::timeout, this, [this] { session_.UgreenTimer(); });
    minuteTimer_.start();

    session_.setViewChanged([this] { render(); });
    render();
}

void MainWindow::render() {
    const MainView& view = session_.view();
    setWindowTitle(QString::fromStdString(view.title));
    mapLabel_->setText(QString::fromStdString(view.mapLabel));
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (session_.activate() == Session::Outcome::End) {
            endProgram_();
        }
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    const Key key = keyOf(event->key());
    if (key == Key::Other) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    session_.keyDown(key);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    minuteTimer_.stop();
    session_.close();
    event->accept();
    endProgram_();
}

}  // namespace glidara
