#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/HourPlayer.h"
#include "app/MainView.h"
#include "app/MapCapture.h"
#include "app/MapScene.h"
#include "app/SelectionFlow.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "app/SnapshotFlow.h"
#include "common/Progress.h"
#include "common/RichText.h"
#include "pages/SoundingOptionsForm.h"
#include "pages/SoundingUrl.h"
#include "retrieval/CurlMultiDownloader.h"
#include "retrieval/IdealTimes.h"
#include "retrieval/Retrieval.h"
#include "retrieval/RunFlags.h"
#include "retrieval/StatusGrid.h"

namespace glidara {

class Browser;
class Canvas;
class Clock;
class Dialogs;
class Downloader;
class ImportForm;

enum class Key { F1, Left, Right, Space, Other };

// True when the one-minute tick should start an automatic retrieval: the box is ticked,
// AutoR is on (-1) and at least AutoMin whole minutes have passed since the last automatic
// start (never started counts as due).
bool autoRetrieveDue(bool boxTicked, int autoR, int autoMin,
                     std::optional<long long> lastStartSeconds, long long nowSeconds);

// The running program: owns every piece of state of the main window and carries out its
// operations. The Qt shell forwards window events here and redraws from view().
class Session {
  public:
    enum class Outcome { Running, End };

    Session(std::filesystem::path programFolder, Dialogs& dialogs, const Clock& clock,
            Canvas& canvas);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The main window's load sequence. End: the program cannot run (the user has been told).
    Outcome load();
    // The main window became the active window: shows the chosen map if it changed meanwhile.
    void activate();
    // A key pressed in the main window.
    void keyDown(Key key);
    // The one-minute housekeeping tick.
    void onMinuteTick();
    // The main window is closing: save what must survive, ask about unsaved work.
    void close();
    // The main window's place, kept in the settings for the next start.
    void keepWindowPlace(const WindowPlace& place) { settings_.window = place; }
    // The folder the day was last published in as a web page, offered the next time.
    void keepPublishFolder(const std::string& folder) { settings_.publishFolder = folder; }

    // The account button: the provider account, then the provider's server address.
    void changeAccount();
    // The circles command: hides or shows the data circles, leaving the turnpoints.
    void toggleCircles();
    // The retrieve button ("Get Yellow Data").
    void retrieveDueData();
    // The auto-retrieve box was ticked or cleared by the pilot.
    void setAutoRetrieve(bool ticked);
    // How retrievals reach the provider and report progress; the session's own are a libcurl
    // downloader and a progress that shows nothing. Both must outlive the session.
    void setNetwork(Downloader& downloader, Progress& progress);
    // Called when a run that brought data ends (the computer beeps).
    void setBeeper(std::function<void()> beep) { beep_ = std::move(beep); }
    // Called when the one-minute timer is to start counting afresh.
    void setTimerRestart(std::function<void()> restart) { restartTimer_ = std::move(restart); }
    Retrieval& retrieval() { return *retrieval_; }
    // A retrieval run is under way: it owns the day until it ends.
    bool runUnderWay() const { return retrieving_; }
    // Shows a message from a window command.
    void showMessage(const std::string& text);
    // Shows the help window with the manual, or says why it cannot.
    void showHelp();
    // The help window was closed.
    void helpClosed();
    const RichDocument& helpDocument() const { return help_; }
    // The map's right button at a map point (radians): the point soundings are made for.
    void mapRightClick(double longitude, double latitude);
    // Opens the sounding page of that point in the browser: the chosen time, or a whole day.
    void openSoundings(bool wholeDay);
    // Opens the "Sounding Options" window, whose changes go to the settings file.
    void openSoundingOptions();
    SoundingOptionsForm& soundingOptions() { return soundingOptions_; }
    // Where sounding pages open; without one nothing opens. It must outlive the session.
    void setBrowser(Browser* browser) { browser_ = browser; }

    const MainView& view() const { return view_; }
    SelectionFlow& selection() { return selection_; }
    // The hour slider's animation (Space plays and pauses it).
    HourPlayer& player() { return player_; }
    // The animation timer's tick; while a retrieval runs the hour stays as it is.
    void animationTick();
    const SelectionFlow& selection() const { return selection_; }
    MapScene& scene() { return scene_; }
    StatusGrid& statusGrid() { return statusGrid_; }
    // Making a new background map from the screen or a picture file.
    MapCapture& mapCapture() { return capture_; }
    // Snapshots of the day store and the day's notes.
    SnapshotFlow& snapshots() { return snapshots_; }
    // The import window "Get Data from Text Files".
    ImportForm& importForm() { return *importForm_; }
    Dialogs& dialogs() { return dialogs_; }
    const Clock& clock() const { return clock_; }
    // The "Units" window's choice: every value the window shows follows at once, and
    // "program.ini" keeps it.
    void setUnits(const Units& units);
    // The "minutes before ideal time" field: asks for a new value and keeps it in the settings.
    void askMinutesBefore();
    const Settings& settings() const { return settings_; }
    const std::filesystem::path& programFolder() const { return programFolder_; }
    const std::filesystem::path& unzipFolder() const { return unzipFolder_; }
    const std::string& soundingTemplate() const { return soundingTemplate_.line; }
    const std::string& mainTitle() const { return mainTitle_; }

    // Called after any operation changed view().
    void setViewChanged(std::function<void()> callback) { viewChanged_ = std::move(callback); }
    // `toggleColorPanel`: shows or hides the colour-scale panel.
    void toggleColorPanel();

    // The window follows the disk: files other programs changed since the window read them (the
    // settings' account, the map's files, the map list, the task, the shown day's store) are read
    // again, and the status line says so. Called when the window is activated and after a run.
    void followDisk();
    // Says on the status line what was read again from the disk, or not saved.
    void tellDiskNotice(const std::string& text);

  private:
    void changed();
    // Writes the settings record, keeping what other programs changed in the file meanwhile.
    void saveSettingsKept();
    // The task shown follows "Task.txt" when another program wrote a valid task there.
    void followTaskOnDisk();
    // The sounding address template and the state of the menu items that open pages.
    void loadPages();
    void refreshPointMenu();
    void keepSoundingOptions(const SoundingOptions& options);
    void fetchDay();
    // The provider's address when it and the stored account can be used; told unless quiet.
    std::optional<std::string> runServer();
    RunTarget runTarget(std::string server);
    void retrieveFromDateChange();
    void setAutoRetrieveCaption();
    void askProviderAddress();
    class RunWindow;

    std::filesystem::path programFolder_;
    std::filesystem::path unzipFolder_;
    Dialogs& dialogs_;
    const Clock& clock_;
    Settings settings_;
    KeptSettings keptSettings_{programFolder_};
    MainView view_;
    SoundingTemplate soundingTemplate_;
    float pointLatitude_ = 0;  // degrees: the point of the last right-click on the map
    float pointLongitude_ = 0;
    SoundingOptionsForm soundingOptions_{
        dialogs_, [this](const SoundingOptions& o) { keepSoundingOptions(o); }};
    RichDocument help_;
    Browser* browser_ = nullptr;
    std::string mainTitle_;
    bool quiet_ = false;
    bool retrieving_ = false;  // a run is under way (the window keeps answering during it)
    std::optional<long long> lastAutoStart_;
    std::function<void()> viewChanged_;
    std::function<void()> beep_;
    std::function<void()> restartTimer_;
    MapScene scene_;
    IdealTimes idealTimes_;
    RunFlags runFlags_;
    StatusGrid statusGrid_;
    SelectionFlow selection_;
    HourPlayer player_{selection_};
    MapCapture capture_;
    SnapshotFlow snapshots_;
    CurlMultiDownloader curl_;
    NullProgress noProgress_;
    std::unique_ptr<RunWindow> runWindow_;
    std::unique_ptr<Retrieval> retrieval_;
    std::unique_ptr<ImportForm> importForm_;
};

}  // namespace glidara
