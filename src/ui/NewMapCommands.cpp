/*
 * Links the session's MapCapture to the main window. The constructor gives the capture a screen, a
 * shell callback (follow) and a picture chooser, and the destructor takes all three back. The
 * capture makes every decision; once its view changes it calls follow, which brings the window
 * state, the title strip, the position timer and the picture window in line with that view. An
 * event filter on the main window passes the keys 1 and 2 in capture mode, and every window state
 * change, on to the capture together with the window's current state.
 */
#include "ui/NewMapCommands.h"

#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMainWindow>

#include "app/Session.h"
#include "display/qt/PictureFile.h"
#include "ui/ChildWindow.h"
#include "ui/PictureCornersWindow.h"

namespace glidara {

namespace {

WindowState stateOf(const QWidget& window) {
    // Minimised is tested first, because a window minimised from the maximised state can report
    // both flags; full screen counts as maximised.
    if (window.isMinimized()) {
        return WindowState::Minimised;
    }
    if (window.isMaximized() || window.isFullScreen()) {
        return WindowState::Maximised;
    }
    return WindowState::Normal;
}

}  // namespace

NewMapCommands::NewMapCommands(Session& session, QMainWindow& window)
    : QObject(&window), session_(session), window_(window) {
    setObjectName("NewMapCommands");
    MapCapture& capture = session_.mapCapture();
    // The screen is a member, so the pointer handed over stays valid for as long as this object
    // exists.
    capture.setScreen(&screen_);
    capture.setShell([this] { follow(); });
    capture.setPictureChooser([this] { return choosePicture(); });
    // The capture's position tick runs every 100 ms while the view asks for the timer.
    positionTimer_.setInterval(100);
    connect(&positionTimer_, &QTimer::timeout, this,
            [this] { session_.mapCapture().onPositionTick(); });
    window_.installEventFilter(this);
}

// All three hooks are cleared so that the capture, which stays alive, never calls into this object
// after it is gone.
NewMapCommands::~NewMapCommands() {
    // The session outlives the window.
    MapCapture& capture = session_.mapCapture();
    capture.setScreen(nullptr);
    capture.setShell({});
    capture.setPictureChooser({});
}

void NewMapCommands::capture() {
    session_.mapCapture().captureNewMap();
}

void NewMapCommands::fromPictureFile() {
    session_.mapCapture().newMapFromPictureFile();
}

void NewMapCommands::openPicture(const QString& file) {
    // A file that cannot be read has already shown its message in readPicture, and no new map is
    // started.
    if (std::optional<RgbPicture> picture = readPicture(file)) {
        session_.mapCapture().startFromPicture(std::move(*picture));
    }
}

std::optional<RgbPicture> NewMapCommands::choosePicture() {
    const QString file =
        QFileDialog::getOpenFileName(&window_, tr("New Map from Picture File"), QString(),
                                     tr("Pictures (*.bmp *.png *.jpg *.jpeg);;All files (*)"));
    // An empty name means the dialog was cancelled; that gives nullopt without a message, unlike a
    // read failure.
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return readPicture(file);
}

std::optional<RgbPicture> NewMapCommands::readPicture(const QString& file) {
    RgbPicture picture;
    // A failed read shows the status message and yields nullopt instead of the half-filled
    // picture.
    if (const Status read = readPictureFile(file.toStdString(), picture); !read.ok()) {
        session_.showMessage(read.message());
        return std::nullopt;
    }
    return picture;
}

void NewMapCommands::follow() {
    MapCapture& capture = session_.mapCapture();
    const CaptureView& view = capture.view();
    // takeWindowRequest hands each request over only once. Only Normal and Maximised are acted on;
    // before maximising, the strip is left so that the central widget and the minimum size come
    // back first.
    if (const std::optional<WindowState> request = capture.takeWindowRequest()) {
        if (*request == WindowState::Normal) {
            window_.showNormal();
        } else if (*request == WindowState::Maximised) {
            leaveStrip();
            window_.showMaximized();
        }
    }
    // The strip changes only on a transition, so repeated calls to follow leave it alone.
    if (view.titleStrip && !strip_) {
        enterStrip();
    } else if (!view.titleStrip && strip_) {
        leaveStrip();
    }
    // The timer is started only when it is idle, because QTimer::start restarts the interval and a
    // start on every follow would keep putting the tick off.
    if (view.positionTimer && !positionTimer_.isActive()) {
        positionTimer_.start();
    } else if (!view.positionTimer) {
        positionTimer_.stop();
    }

    if (view.pictureShown && !picture_) {
        picture_ = new PictureCornersWindow(capture, &window_);
        showOverOwner(picture_);
    } else if (!view.pictureShown && picture_) {
        // The window may be the one whose click ended the flow: it goes once that returns.
        PictureCornersWindow* done = picture_;
        picture_ = nullptr;
        done->hide();
        done->deleteLater();
    }
    // Every call to follow also refreshes the open window's title and instruction.
    if (picture_) {
        picture_->follow();
    }
}

void NewMapCommands::enterStrip() {
    strip_ = true;
    // The old minimum size is kept for leaveStrip; the minimum is dropped to 0 so the window can
    // shrink to a height of 1 and sit at the screen's top-left corner.
    normalMinimum_ = window_.minimumSize();
    if (QWidget* central = window_.centralWidget()) {
        central->hide();
    }
    window_.setMinimumSize(0, 0);
    window_.resize(window_.width(), 1);
    window_.move(0, 0);
}

void NewMapCommands::leaveStrip() {
    // This guard keeps a maximise request made outside the strip from applying a stale minimum
    // size.
    if (!strip_) {
        return;
    }
    strip_ = false;
    if (QWidget* central = window_.centralWidget()) {
        central->show();
    }
    window_.setMinimumSize(normalMinimum_);
}

bool NewMapCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        MapCapture& capture = session_.mapCapture();
        // Only 1 and 2 in capture mode are consumed (by returning true), so they never reach the
        // widgets; every other key passes on.
        if (event->type() == QEvent::KeyPress && capture.view().captureMode) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_1 || key == Qt::Key_2) {
                capture.keyPressed(key == Qt::Key_1 ? '1' : '2', stateOf(window_));
                return true;
            }
        } else if (event->type() == QEvent::WindowStateChange) {
            capture.windowStateChanged(stateOf(window_));
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace glidara
