#pragma once

#include <QImage>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace glidara {

class MapCapture;

// The picture a new map is made from, shown at one screen pixel per picture pixel; the pilot
// clicks its top-left and then its bottom-right corner. The title shows the pointer's picture
// position and what to do next. Closing the window abandons the new map.
class PictureCornersWindow : public QWidget {
    Q_OBJECT
  public:
    PictureCornersWindow(MapCapture& capture, QWidget* parent = nullptr);

    // Shows the capture's title and instruction.
    void follow();
    // The widget the picture is drawn on, one widget pixel per picture pixel.
    QWidget* picturePane() const { return pane_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    MapCapture& capture_;
    QLabel* instruction_;
    QScrollArea* scroll_;
    QWidget* pane_;
};

}  // namespace glidara
