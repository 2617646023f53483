/*
 * The picture window used when a new map is made from a picture file. PicturePane paints the
 * capture's picture pixel for pixel, passes pointer moves and left clicks to the MapCapture as
 * picture pixels, and keeps the first clicked corner so it can be marked during step 2. The window
 * puts the pane in a scroll area below an instruction label; follow copies in the capture's title
 * and instruction. Closing the window by hand reports to the capture.
 */
#include "ui/PictureCornersWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "app/MapCapture.h"
#include "common/Text.h"
#include "display/qt/PictureFile.h"

namespace glidara {

namespace {

// Draws the picture and reports the picture pixel under the pointer and the pixel clicked.
class PicturePane : public QWidget {
  public:
    PicturePane(MapCapture& capture, QImage image, QWidget* parent)
        : QWidget(parent), capture_(capture), image_(std::move(image)) {
        setObjectName("PicturePane");
        // A fixed size equal to the image keeps one widget pixel per picture pixel and lets the
        // scroll area scroll larger pictures.
        setFixedSize(image_.size());
        // Tracking sends moves without a button to the capture, which keeps the pointer's position
        // in the title up to date.
        setMouseTracking(true);
        setCursor(Qt::CrossCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
        // The first corner stays marked while the second is chosen.
        const CaptureView& view = capture_.view();
        // The mark needs capture mode, step 2 and a stored corner all together; it is drawn as a
        // cross reaching 6 pixels on each side of that pixel.
        if (view.captureMode && view.step == 2 && marked_) {
            painter.setPen(QPen(Qt::red, 1));
            painter.drawLine(marked_->x() - 6, marked_->y(), marked_->x() + 6, marked_->y());
            painter.drawLine(marked_->x(), marked_->y() - 6, marked_->x(), marked_->y() + 6);
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint at = pixelAt(event->position());
        capture_.pointerOverPicture(at.x(), at.y());
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) {
            return;
        }
        const QPoint at = pixelAt(event->position());
        // The step is read before pictureClicked, which can move the flow on. Example: a step-1
        // click at (40, 30) stores the mark, and the step-2 click leaves it unchanged.
        if (capture_.view().step == 1) {
            marked_ = at;
        }
        capture_.pictureClicked(at.x(), at.y());
        // Repainting after the click lets the mark appear once the step has changed.
        update();
    }

  private:
    static QPoint pixelAt(const QPointF& position) {
        // Flooring keeps pixel edges consistent: 12.7 becomes 12, and -0.5 becomes -1 rather than
        // the 0 that a plain cast would give.
        return {static_cast<int>(std::floor(position.x())),
                static_cast<int>(std::floor(position.y()))};
    }

    MapCapture& capture_;
    QImage image_;
    std::optional<QPoint> marked_;
};

}  // namespace

PictureCornersWindow::PictureCornersWindow(MapCapture& capture, QWidget* parent)
    : QWidget(parent, Qt::Window), capture_(capture) {
    setObjectName("PictureCorners");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    instruction_ = new QLabel(this);
    instruction_->setObjectName("PictureInstruction");
    column->addWidget(instruction_);
    scroll_ = new QScrollArea(this);
    pane_ = new PicturePane(capture_, imageOf(capture_.picture()), scroll_);
    scroll_->setWidget(pane_);
    column->addWidget(scroll_, 1);
    const QSize picture = pane_->size();
    // The window allows the picture plus room for the frame and the instruction, up to 1200 by
    // 860; larger pictures scroll.
    resize(std::min(picture.width() + 24, 1200), std::min(picture.height() + 48, 860));
    // Called last, so the title and instruction are correct from the first time the window is
    // shown.
    follow();
}

void PictureCornersWindow::follow() {
    const CaptureView& view = capture_.view();
    setWindowTitle(QString::fromStdString(view.pictureTitle));
    instruction_->setText(QString::fromStdString(trim(view.instruction)));
    pane_->update();
}

void PictureCornersWindow::closeEvent(QCloseEvent* event) {
    // Closing the window by hand gives up the new map; the flow closes it itself when done.
    capture_.pictureClosed();
    event->accept();
}

}  // namespace glidara
