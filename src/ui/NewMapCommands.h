#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <optional>

#include "common/RgbPicture.h"
#include "ui/PictureCornersWindow.h"
#include "ui/QtScreen.h"

class QMainWindow;

namespace glidara {

class Session;

// The window side of making a new map: the two map-menu commands, the keys "1" and "2", the
// main window reduced to a title strip while another program shows the map, the 100 ms
// pointer position in the title, and the picture window of the picture-file way. It follows
// the session's MapCapture, which decides everything.
class NewMapCommands : public QObject {
    Q_OBJECT
  public:
    NewMapCommands(Session& session, QMainWindow& window);
    ~NewMapCommands() override;

    // "Capture New Background Map".
    void capture();
    // "New Map from Picture File…": asks for the file, then shows the picture.
    void fromPictureFile();
    // The picture-file way with the file already chosen.
    void openPicture(const QString& file);
    // The picture window while the corners are being clicked, else null.
    PictureCornersWindow* pictureWindow() const { return picture_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void follow();
    void enterStrip();
    void leaveStrip();
    std::optional<RgbPicture> choosePicture();
    std::optional<RgbPicture> readPicture(const QString& file);

    Session& session_;
    QMainWindow& window_;
    QtScreen screen_;
    QTimer positionTimer_;
    QPointer<PictureCornersWindow> picture_;
    bool strip_ = false;
    QSize normalMinimum_;
};

}  // namespace glidara
