/*
 * Runs the question flow that turns either a screen capture or a chosen picture file into a new
 * background map. captureNewMap or startFromPicture calls begin, which puts view_ into capture
 * mode at step 1. From there, key presses (screen) or picture clicks (picture) lead through
 * topLeftAt to step 2 and then bottomRightAt; each corner asks for its latitude and longitude.
 * finish checks the picture against the corners, shows it with their transform, asks the remaining
 * questions, and writes the map under a folder lock before selecting it. Every cancel or failure
 * goes through abandon, which restores the window, reloads the previous map if the picture had
 * replaced it, and resets view_ through end. The shell follows view_ and windowRequest_ through
 * the changed_ and shell_ callbacks.
 */
#include "app/MapCapture.h"

#include "common/FolderLock.h"

#include "app/MainView.h"
#include "app/MapScene.h"
#include "app/NewMapQuestions.h"
#include "app/SelectionFlow.h"
#include "common/Dialogs.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "display/ScaleSchemes.h"
#include "maps/CoordinateText.h"
#include "maps/MapDefinition.h"

namespace glidara {

namespace fs = std::filesystem;

namespace {

// Asked with yes as the default; a no stops captureNewMap before anything changes.
constexpr const char* kIntro =
    "This process captures a screen image to use as a background to present Blipmap data on."
    "\n\n"
    "You must know the Lat/lon coordinates of the top left and lower right of the area you want "
    "to capture. SeeYou and TopoUSA both provide this info as you move your mouse around the "
    "screen.  What you do next will be to start the program that will display the map and then "
    "get this title bar back on top by clicking on the program that starts with 'Mouse' in the "
    "taskbar.  This gets me back on top so you can follow the instructions at the top of the "
    "screen."
    "\n\n"
    "SEEYOU USERS PLEASE SET YOUR LAT/LON UNITS TO DD.dddd BEFORE YOU CONTINUE."
    "\n\n"
    "Do you want to continue?";

constexpr const char* kTopLeftKey =
    " Move the mouse to the top left corner of the map you want to capture and then press 1.";
constexpr const char* kBottomRightKey =
    " Move the mouse to the bottom right corner of the map you want to capture and then press 2.";
constexpr const char* kTopLeftClick = " Click the top left corner of the map you want to use.";
constexpr const char* kBottomRightClick =
    " Click the bottom right corner of the map you want to use.";

// Asked with no as the default. A no shows kSnapToDefault and leaves step 1 waiting for another
// "1".
constexpr const char* kStillInCorner =
    "Is the mouse cursor still in the upper left corner of the map? Press Press Enter if it is "
    "OR press TAB and then Enter if it is not?";
constexpr const char* kSnapToDefault =
    "You must turn off the mouse feature that snaps the mouse to the default button of a form "
    "before you can capture a map.";
constexpr const char* kWriteDown =
    "Please write down the coordinates of the mouse position now and then press Enter";
constexpr const char* kLatitudePrompt =
    "What is the latitude at the cursor in decimal degrees (+ is North and - is South) ie "
    "39.876 is a good number";
constexpr const char* kLongitudePrompt =
    "What is the longitude at the cursor in decimal degrees (+ is East and - is West) ie "
    "-112.876 is a good number";
// Offered both when the screen cannot be captured at the start and when a capture fails at the
// second corner. A yes goes on to the picture chooser.
constexpr const char* kNoScreenGrab =
    "This desktop does not let programs capture the screen, so the map cannot be captured "
    "here. Take a picture of the map with the desktop's own screenshot tool, or export it from "
    "your mapping program, and make the map from that picture file.\n\nWould you like to "
    "choose a picture file now?";

// Example: at (120, 45) with kTopLeftKey, the title reads "Mouse position is 120 45.  Move the
// mouse…", because the instruction's leading space doubles the gap.
std::string positionTitle(ScreenPoint at, const std::string& instruction) {
    return "Mouse position is " + std::to_string(at.x) + " " + std::to_string(at.y) + ". " +
           instruction;
}

// Asks for one coordinate until `check` accepts it. The answer's leading number counts; 0,
// an empty answer, text that is no number and a cancel all end the question without a value.
std::optional<double> askCoordinate(Dialogs& dialogs, const char* prompt,
                                    const std::string& offered, Status (*check)(double)) {
    for (;;) {
        const auto answer = dialogs.ask(prompt, offered);
        if (!answer) {
            return std::nullopt;
        }
        const double value = readNumber(*answer);
        if (value == 0) {
            return std::nullopt;
        }
        const Status checked = check(value);
        if (checked.ok()) {
            return value;
        }
        // A refused value shows the check's message and asks again, offering the original text
        // rather than the refused answer.
        dialogs.message(checked.message());
    }
}

}  // namespace

MapCapture::MapCapture(fs::path programFolder, MainView& mainView, SelectionFlow& selection,
                       MapScene& scene, Dialogs& dialogs)
    : folder_(std::move(programFolder)),
      mainView_(mainView),
      selection_(selection),
      scene_(scene),
      dialogs_(dialogs) {}

// Returns the pending request and clears it, so each request reaches the shell once even if this
// is polled after every shellChanged.
std::optional<WindowState> MapCapture::takeWindowRequest() {
    auto request = windowRequest_;
    windowRequest_.reset();
    return request;
}

// Both callbacks are optional; with none set, the notification is dropped.
void MapCapture::changed() {
    if (changed_) {
        changed_();
    }
}

void MapCapture::shellChanged() {
    if (shell_) {
        shell_();
    }
}

// A second start while a capture runs is ignored. The window is asked to go Normal, and
// windowStateChanged is called directly with Normal so the title strip and the position timer
// start without waiting for the shell to report it.
void MapCapture::captureNewMap() {
    if (view_.captureMode) {
        return;
    }
    if (!dialogs_.askYesNo(kIntro, true)) {
        return;
    }
    if (!screen_->canCaptureScreen()) {
        offerPictureFile();
        return;
    }
    begin(Source::Screen, kTopLeftKey);
    view_.positionTimer = true;
    windowRequest_ = WindowState::Normal;
    windowStateChanged(WindowState::Normal);
    shellChanged();
}

// Does nothing when no chooser has been set, and a chooser that returns nullopt leaves the flow
// idle.
void MapCapture::newMapFromPictureFile() {
    if (view_.captureMode || !chooser_) {
        return;
    }
    if (std::optional<RgbPicture> chosen = chooser_()) {
        startFromPicture(std::move(*chosen));
    }
}

void MapCapture::startFromPicture(RgbPicture picture) {
    if (view_.captureMode) {
        return;
    }
    // The size is checked before capture mode begins, so a refused picture leaves everything as it
    // was.
    if (const Status size = checkPictureSize(picture.width, picture.height); !size.ok()) {
        dialogs_.message(size.message());
        return;
    }
    // Kept for pictureClicked's bounds checks and for finish, which takes it by move.
    picture_ = std::move(picture);
    begin(Source::Picture, kTopLeftClick);
    view_.pictureShown = true;
    shellChanged();
    changed();
}

void MapCapture::offerPictureFile() {
    if (dialogs_.askYesNo(kNoScreenGrab, false)) {
        newMapFromPictureFile();
    }
}

// Saves the main window's title so windowStateChanged can put it back when the window is maximised
// again. The pointer is cleared and the step set to 1 together with the first corner's text.
void MapCapture::begin(Source source, const std::string& instruction) {
    selection_.hideOptions();
    source_ = source;
    savedTitle_ = mainView_.title;
    view_.captureMode = true;
    view_.pointer = {};
    setInstruction(instruction);
    view_.step = 1;
}

void MapCapture::setInstruction(const std::string& instruction) {
    view_.instruction = instruction;
    // The picture window's title is the instruction without its leading space.
    view_.pictureTitle = trim(instruction);
}

void MapCapture::keyPressed(char key, WindowState state) {
    // Keys count only in the screen way, only during capture, and only while the window is Normal.
    if (!view_.captureMode || source_ != Source::Screen || state != WindowState::Normal) {
        return;
    }
    // Keys out of step are ignored: a "2" before the top-left corner is set does nothing.
    if (key == '1' && view_.step == 1) {
        if (!dialogs_.askYesNo(kStillInCorner, false)) {
            dialogs_.message(kSnapToDefault);
            return;
        }
        // The pointer is read after the dialog closes, so the corner is taken where the pointer is
        // at that moment.
        view_.pointer = screen_->pointer();
        topLeftAt(view_.pointer);
    } else if (key == '2' && view_.step == 2) {
        view_.pointer = screen_->pointer();
        // A cancelled corner has already abandoned the flow. A refused span keeps step 2, so "2"
        // can be pressed again.
        if (!bottomRightAt(view_.pointer)) {
            return;
        }
        // Taken now, while the window is still only its title.
        std::optional<RgbPicture> screen = screen_->captureScreen();
        // abandon runs before the offer, so capture mode is off when newMapFromPictureFile checks
        // it.
        if (!screen) {
            abandon();
            offerPictureFile();
            return;
        }
        finish(std::move(*screen));
    }
}

// Clicks outside the picture's pixels are dropped; for an 800×600 picture, x runs 0..799 and y
// runs 0..599.
void MapCapture::pictureClicked(int x, int y) {
    if (!view_.captureMode || source_ != Source::Picture || x < 0 || y < 0 || x >= picture_.width ||
        y >= picture_.height) {
        return;
    }
    view_.pointer = {x, y};
    if (view_.step == 1) {
        topLeftAt(view_.pointer);
    } else if (view_.step == 2 && bottomRightAt(view_.pointer)) {
        // picture_ is moved out here, and end later resets it to an empty picture.
        finish(std::move(picture_));
    }
}

// Runs whenever the picture window is shown, in either step. It only updates the title and the
// pointer, never the step.
void MapCapture::pointerOverPicture(int x, int y) {
    if (!view_.pictureShown) {
        return;
    }
    view_.pointer = {x, y};
    view_.pictureTitle = positionTitle(view_.pointer, view_.instruction);
    shellChanged();
}

// Abandons only when this flow's picture window was showing.
void MapCapture::pictureClosed() {
    if (view_.pictureShown) {
        abandon();
    }
}

std::optional<MapCorner> MapCapture::askCorner(ScreenPoint at, const std::string& latDefault,
                                               const std::string& lonDefault) {
    // On the screen the map is in another program, hidden by the questions that follow; a
    // picture stays in view.
    if (source_ == Source::Screen) {
        dialogs_.message(kWriteDown);
    }
    // The corner keeps the pixel position of the pointer; the coordinates come from the pilot.
    MapCorner corner;
    corner.x = at.x;
    corner.y = at.y;
    // Cancelling the latitude skips the longitude question, and the whole corner is then given up.
    const auto lat = askCoordinate(dialogs_, kLatitudePrompt, latDefault, &checkLatitude);
    if (!lat) {
        return std::nullopt;
    }
    const auto lon = askCoordinate(dialogs_, kLongitudePrompt, lonDefault, &checkLongitude);
    if (!lon) {
        return std::nullopt;
    }
    corner.lat = *lat;
    corner.lon = *lon;
    return corner;
}

void MapCapture::topLeftAt(ScreenPoint at) {
    // The map currently open supplies the default answers.
    const MapDefinition& previous = scene_.definition();
    const auto corner = askCorner(at, previous.topLatitudeText, previous.leftLongitudeText);
    if (!corner) {
        abandon();
        return;
    }
    topLeft_ = *corner;
    // The step-2 text depends on the source: a key for the screen, a click for the picture.
    setInstruction(source_ == Source::Screen ? kBottomRightKey : kBottomRightClick);
    view_.step = 2;
    shellChanged();
    changed();
}

bool MapCapture::bottomRightAt(ScreenPoint at) {
    const MapDefinition& previous = scene_.definition();
    // The bottom-right longitude default is formatted from the stored number, while the other
    // defaults come from stored texts.
    const auto corner =
        askCorner(at, previous.bottomLatitudeText, formatMapNumber(previous.rightLongitude));
    if (!corner) {
        abandon();
        return false;
    }
    // A corner that spans no rectangle would leave the map without a scale: that corner is
    // given again.
    if (const Status span = checkCorners(topLeft_, *corner); !span.ok()) {
        dialogs_.message(span.message());
        return false;
    }
    bottomRight_ = *corner;
    // At step 0, further "1" and "2" keys and clicks on the picture do nothing while finish runs.
    view_.step = 0;
    return true;
}

// Step 0 and restoreWindow come first, so the questions that follow are asked with the main window
// maximised again if it was reduced.
void MapCapture::finish(RgbPicture picture) {
    view_.step = 0;
    restoreWindow();
    shellChanged();
    // The first failing check, size or either corner against the captured picture's own width and
    // height, is shown, and the flow is abandoned.
    for (const Status& status :
         {checkPictureSize(picture.width, picture.height),
          checkCornerInPicture(topLeft_, picture.width, picture.height),
          checkCornerInPicture(bottomRight_, picture.width, picture.height)}) {
        if (!status.ok()) {
            dialogs_.message(status.message());
            abandon();
            return;
        }
    }
    // The picture is shown with the corners' transform before the questions, so the pilot sees it
    // while answering them.
    showCapturedPicture(picture);
    bool replace = false;
    const std::optional<NewMapAnswers> answers =
        NewMapQuestions(folder_, dialogs_).ask(topLeft_, bottomRight_, replace);
    if (!answers) {
        abandon();
        return;
    }
    dialogs_.message(ScaleSchemes::kNewMapScalesMessage);
    // The new map keeps the other settings of the map open before it.
    const MapDefinition base = scene_.mapName().empty() ? newMapBase() : scene_.definition();
    // The map's files are staged and put in place while no other program writes the folder.
    const Result<FolderLock> lock = FolderLock::join(folder_, kNewMapLockWait);
    // When the lock is not obtained, the flow is abandoned before makeNewMap runs.
    if (!lock.ok()) {
        dialogs_.message(lock.status().message() + " The new map was not made.");
        abandon();
        return;
    }
    const NewMapResult made = makeNewMap(folder_, std::move(picture), *answers, base, replace);
    if (!made.status.ok()) {
        dialogs_.message(made.status.message());
        abandon();
        return;
    }
    // end runs rather than abandon, so the previous map is not reloaded. The list is refilled so
    // that the new name is present before selectMap.
    end();
    selection_.fillMapList();
    selection_.showOptions();
    selection_.selectMap(answers->name);
}

// Only the two corners are filled in the answers passed to newMapDefinition. pictureOnMap_ is set
// whatever report shows, so a later abandon reloads the map.
void MapCapture::showCapturedPicture(const RgbPicture& picture) {
    NewMapAnswers corners;
    corners.topLeft = topLeft_;
    corners.bottomRight = bottomRight_;
    const MapDefinition base = scene_.mapName().empty() ? newMapBase() : scene_.definition();
    report(dialogs_, scene_.showPicture(picture, newMapDefinition(base, corners)));
    pictureOnMap_ = true;
    changed();
}

void MapCapture::abandon() {
    restoreWindow();
    if (pictureOnMap_) {
        // The map shown before comes back in place of the picture.
        scene_.reloadMap();
    }
    end();
}

// Asks for Maximised only when the screen way reduced the window; in the picture way, neither flag
// is set by this flow.
void MapCapture::restoreWindow() {
    if (view_.titleStrip || view_.positionTimer) {
        windowRequest_ = WindowState::Maximised;
        windowStateChanged(WindowState::Maximised);
    }
}

void MapCapture::end() {
    pictureOnMap_ = false;
    view_.captureMode = false;
    view_.step = 0;
    view_.positionTimer = false;
    view_.pictureShown = false;
    view_.instruction.clear();
    view_.pictureTitle.clear();
    // Replacing the picture releases its pixels.
    picture_ = RgbPicture();
    shellChanged();
    changed();
}

// Maximised puts back the title saved by begin if the timer had changed it, then stops the strip
// and the timer. Normal starts them only during a screen capture with a corner still to mark, so a
// Normal report at any other time changes nothing.
void MapCapture::windowStateChanged(WindowState state) {
    if (state == WindowState::Maximised) {
        if (!savedTitle_.empty() && mainView_.title != savedTitle_) {
            mainView_.title = savedTitle_;
            changed();
        }
        view_.positionTimer = false;
        view_.titleStrip = false;
        shellChanged();
    } else if (state == WindowState::Normal && view_.captureMode && source_ == Source::Screen &&
               view_.step != 0) {
        view_.titleStrip = true;
        view_.positionTimer = true;
        shellChanged();
    }
}

// Called from the shell's 100 ms timer; it reads the pointer and shows it with the instruction in
// the main window's title.
void MapCapture::onPositionTick() {
    if (!view_.positionTimer) {
        return;
    }
    view_.pointer = screen_->pointer();
    showTitle();
}

void MapCapture::showTitle() {
    mainView_.title = positionTitle(view_.pointer, view_.instruction);
    changed();
}

}  // namespace glidara
