#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/RgbPicture.h"
#include "common/Screen.h"
#include "maps/NewMap.h"

namespace glidara {

class Dialogs;
class MapScene;
class SelectionFlow;
struct MainView;

// The main window's state as the window system reports it.
enum class WindowState { Normal, Maximised, Minimised };

// What the shell shows of a new map being made.
struct CaptureView {
    bool captureMode = false;  // from the start of a new map until it is made or abandoned
    int step = 0;              // 0 none, 1 waiting for the top-left corner, 2 for the bottom-right
    std::string instruction;   // the next thing to do, shown in the title
    ScreenPoint pointer;       // the last pointer position read
    bool positionTimer = false;  // the title shows the pointer position every 100 ms
    // The main window is reduced to its title at the screen's top-left corner, so that the
    // program showing the map can be seen under it.
    bool titleStrip = false;
    // The picture-file way: the picture is shown in a window of its own and clicked on.
    bool pictureShown = false;
    std::string pictureTitle;
};

// Making a new background map, the question flow: either the whole screen is captured while
// another program shows the map (keys "1" and "2" mark the corners at the pointer), or a
// picture file is shown and its corners are clicked. Then come the coordinates of the corners,
// the name, the circle size and the region, and the map's files are written and the map is
// shown. Every question goes through Dialogs, the screen through Screen.
class MapCapture {
  public:
    MapCapture(std::filesystem::path programFolder, MainView& mainView, SelectionFlow& selection,
               MapScene& scene, Dialogs& dialogs);

    // The screen captured from; null (and the start) means a NoScreen. Must outlive its use.
    void setScreen(Screen* screen) { screen_ = screen != nullptr ? screen : &noScreen_; }
    // Called when the window title or the main view changed.
    void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    // Called when view() or a window request changed, for the shell to follow.
    void setShell(std::function<void()> shell) { shell_ = std::move(shell); }
    // Lets the pilot choose a picture file; nullopt when none was chosen or it cannot be used
    // (the pilot has been told).
    void setPictureChooser(std::function<std::optional<RgbPicture>()> chooser) {
        chooser_ = std::move(chooser);
    }

    const CaptureView& view() const { return view_; }
    // The picture being clicked on in the picture-file way.
    const RgbPicture& picture() const { return picture_; }
    // A window state the flow asks the shell to set, once.
    std::optional<WindowState> takeWindowRequest();

    // "Capture New Background Map".
    void captureNewMap();
    // "New Map from Picture File…": asks for the picture, then startFromPicture.
    void newMapFromPictureFile();
    void startFromPicture(RgbPicture picture);

    // A key "1" or "2" pressed in the main window, in the window's present state.
    void keyPressed(char key, WindowState state);
    void windowStateChanged(WindowState state);
    // The 100 ms position display.
    void onPositionTick();
    // The picture window: the pointer over a picture pixel, a click on one, the window closed.
    void pointerOverPicture(int x, int y);
    void pictureClicked(int x, int y);
    void pictureClosed();

  private:
    enum class Source { Screen, Picture };

    void begin(Source source, const std::string& instruction);
    void topLeftAt(ScreenPoint at);
    bool bottomRightAt(ScreenPoint at);
    std::optional<MapCorner> askCorner(ScreenPoint at, const std::string& latDefault,
                                       const std::string& lonDefault);
    void finish(RgbPicture picture);
    // The picture centred in the map area with the corners' transform, while the questions
    // about it are asked.
    void showCapturedPicture(const RgbPicture& picture);
    void offerPictureFile();
    void abandon();
    void restoreWindow();
    void end();
    void setInstruction(const std::string& instruction);
    void showTitle();
    void changed();
    void shellChanged();

    std::filesystem::path folder_;
    MainView& mainView_;
    SelectionFlow& selection_;
    MapScene& scene_;
    Dialogs& dialogs_;
    NoScreen noScreen_;
    Screen* screen_ = &noScreen_;
    std::function<void()> changed_;
    std::function<void()> shell_;
    std::function<std::optional<RgbPicture>()> chooser_;

    CaptureView view_;
    Source source_ = Source::Screen;
    std::string savedTitle_;
    std::optional<WindowState> windowRequest_;
    MapCorner topLeft_;
    MapCorner bottomRight_;
    RgbPicture picture_;
    bool pictureOnMap_ = false;  // the captured picture is shown in place of the map
};

}  // namespace glidara
