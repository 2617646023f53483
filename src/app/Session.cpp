#include "app/Session.h"

#include <algorithm>

#include "app/ImportForm.h"
#include "app/SampleMap.h"
#include "app/SettingsFile.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "common/FolderLock.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "retrieval/ProviderRequest.h"

namespace glidara {

namespace fs = std::filesystem;

namespace {

constexpr int kMidnightGuardSeconds = 86200;  // 23:56:40

constexpr const char* kGetForecastTooltip =
    "If you think that you should see more yellow data to retrieve at any time, increase the "
    "'Minutes before ideal time'.  Since 6hr forecasts are the shortest, they will never go "
    "yellow.";

constexpr const char* kMidnightMessage =
    "This program is not designed to be running at midnight.  To preserve data integrity, "
    "please close the program immediately and start it again after midnight if you wish";

constexpr int kLongestInterval = 120;

}  // namespace

// What a retrieval run asks of the window, carried out on the session's selection and view.
class Session::RunWindow : public RunSteps {
  public:
    explicit RunWindow(Session& session) : session_(session) {}

    void showWait(bool shown) override { session_.selection_.showWait(shown); }
    void repaint() override { session_.changed(); }
    void buttonsOff() override { session_.selection_.disableControls(); }
    void buttonsOn() override { session_.selection_.enableControls(); }
    std::optional<DateTime> selectedDate() override {
        // Past midnight "Today" names another day than the one the run fills: the day keeps its
        // date, under the entry that now names it.
        session_.selection_.followClock();
        session_.selection_.resolveSelectedDate();
        const ListDate& date = session_.selection_.date();
        return DateTime{date.year, date.month, date.day};
    }
    void reselectDate() override {
        session_.selection_.showChosenDate(session_.quiet_ ? DateChange::Quiet
                                                           : DateChange::NoOffer);
    }
    void fillDateList() override { session_.selection_.fillDateList(); }
    void showParameterAt(const std::string& name, const std::string& zuluTime) override {
        session_.selection_.fillParameterTimeLists(name, zuluTime);
        session_.selection_.replot();
    }
    void learnZuluOffset(int hours) override { session_.selection_.learnZuluOffset(hours); }
    void showOptions() override { session_.selection_.showOptions(); }
    void beep() override {
        if (session_.beep_) {
            session_.beep_();
        }
    }

  private:
    Session& session_;
};

bool autoRetrieveDue(bool boxTicked, int autoR, int autoMin,
                     std::optional<long long> lastStartSeconds, long long nowSeconds) {
    if (!boxTicked || autoR != -1) {
        return false;
    }
    if (!lastStartSeconds) {
        return true;
    }
    return (nowSeconds - *lastStartSeconds) / 60 >= autoMin;
}

Session::Session(fs::path programFolder, Dialogs& dialogs, const Clock& clock, Canvas& canvas)
    : programFolder_(std::move(programFolder)),
      dialogs_(dialogs),
      clock_(clock),
      scene_(programFolder_, canvas, dialogs),
      statusGrid_(idealTimes_, clock, runFlags_),
      selection_(programFolder_, settings_, scene_, statusGrid_, runFlags_, dialogs, clock),
      capture_(programFolder_, view_, selection_, scene_, dialogs),
      snapshots_(programFolder_, scene_, selection_, dialogs),
      runWindow_(std::make_unique<RunWindow>(*this)),
      importForm_(std::make_unique<ImportForm>(*this)) {
    selection_.setChanged([this] { changed(); });
    selection_.setDiskNotice([this](const std::string& text) { tellDiskNotice(text); });
    scene_.setSliderPanelSize(ScaleEditorLayout::kPanelWidth, ScaleEditorLayout::kPanelHeight);
    selection_.setRetrieve([this] { retrieveFromDateChange(); });
    capture_.setChanged([this] { changed(); });
    snapshots_.setChanged([this] { changed(); });
    setNetwork(curl_, noProgress_);
}

Session::~Session() = default;

void Session::setNetwork(Downloader& downloader, Progress& progress) {
    retrieval_ = std::make_unique<Retrieval>(programFolder_, statusGrid_, runFlags_, dialogs_,
                                             clock_, downloader, progress);
    retrieval_->setSteps(runWindow_.get());
}

void Session::toggleColorPanel() {
    scene_.editor().toggle();
    changed();
}

void Session::changed() {
    if (viewChanged_) {
        viewChanged_();
    }
}

Session::Outcome Session::load() {
    view_.title = "Glidara";
    view_.getForecastTooltip = kGetForecastTooltip;
    idealTimes_ = loadIdealTimes(programFolder_, dialogs_);
    view_.circlesShown = true;
    loadPages();

    unzipFolder_ = programFolder_ / "UnZipTemp";
    std::error_code ignored;  // an existing folder is fine; a missing one shows up when used
    fs::create_directory(unzipFolder_, ignored);

    // The sample map gets its own name before the first start picks the first map it finds.
    if (const Result<FolderLock> lock = FolderLock::join(programFolder_, kShortWriteWait);
        lock.ok()) {
        installSampleMap(programFolder_);
    }
    if (loadSettings(programFolder_, settings_, dialogs_, clock_) == LoadSettingsResult::NoMap) {
        return Outcome::End;
    }
    // What a later save compares the file with: the record as it now stands on disk.
    keptSettings_.readFromDisk();
    view_.minutesBeforeText = std::to_string(settings_.minutesBefore);
    statusGrid_.setMinutesBefore(settings_.minutesBefore);
    scene_.setUnits(settings_.units);
    setAutoRetrieveCaption();

    selection_.fillMapList();
    mainTitle_ = view_.title;
    if (const Status grid = scene_.loadGrid(); !grid.ok()) {
        dialogs_.message(grid.message());
        return Outcome::End;
    }
    changed();
    return Outcome::Running;
}

void Session::activate() {
    if (!selection_.bar().mapLabel.empty()) {
        followDisk();
    }
    const std::vector<std::string>& maps = selection_.bar().maps;
    const bool listed = std::any_of(maps.begin(), maps.end(), [&](const std::string& map) {
        return equalsNoCase(map, settings_.currentMap);
    });
    if (!maps.empty() && !listed) {
        // The map of the settings is gone (renamed, deleted, or never made): the first map the
        // folder holds is shown instead.
        if (!settings_.currentMap.empty()) {
            dialogs_.message("The map \"" + settings_.currentMap +
                             "\" is not in the program folder any more; \"" + maps.front() +
                             "\" is shown instead.");
        }
        settings_.currentMap = maps.front();
    }
    if (selection_.bar().mapLabel != settings_.currentMap) {
        const bool starting = selection_.bar().mapLabel.empty();
        const int parameter = settings_.currentParameter;
        const int zulu = settings_.currentTime;
        selection_.showMap(settings_.currentMap);
        if (starting) {
            selection_.showParameterIfHeld(parameter, zulu);
        }
    }
}

void Session::keyDown(Key key) {
    switch (key) {
        case Key::F1:
            showHelp();
            break;
        case Key::Left:
            selection_.previousTime();
            break;
        case Key::Right:
            selection_.nextTime();
            break;
        case Key::Space:
            player_.toggle();
            changed();
            break;
        case Key::Other:
            break;
    }
}

void Session::animationTick() {
    if (!retrieving_) {
        player_.tick();
    }
}

void Session::setAutoRetrieveCaption() {
    if (settings_.autoR != -1) {
        view_.autoRetrieveText = "Auto Retrieve Data";
    } else if (settings_.autoMin == 1) {
        view_.autoRetrieveText = "Auto Retrieve Data every minute";
    } else {
        view_.autoRetrieveText =
            "Auto Retrieve Data every " + std::to_string(settings_.autoMin) + " minutes";
    }
}

void Session::setAutoRetrieve(bool ticked) {
    auto save = [&] { saveSettingsKept(); };
    auto switchOff = [&] {
        settings_.autoR = 0;
        view_.autoRetrieveChecked = false;
        setAutoRetrieveCaption();
        save();
        changed();
    };
    if (!ticked) {
        switchOff();
        return;
    }
    settings_.autoR = -1;
    std::string offered = std::to_string(settings_.autoMin);
    for (;;) {
        const auto answer = dialogs_.ask(
            "How many minute interval would you like me to check for new data if there is "
            "yellow data in thermal strength",
            offered);
        if (!answer || trim(*answer).empty()) {
            switchOff();
            return;
        }
        const double minutes = readNumber(*answer);
        if (minutes < 1) {
            dialogs_.message("Interval can not be less than 1 minute");
            continue;
        }
        if (minutes > kLongestInterval) {
            dialogs_.message("Interval can not be more than 120 minutes");
            offered = std::to_string(kLongestInterval);
            continue;
        }
        settings_.autoMin = roundToInt32(minutes);
        break;
    }
    save();
    view_.autoRetrieveChecked = true;
    setAutoRetrieveCaption();
    lastAutoStart_ = clock_.local().serialSeconds() - 2LL * settings_.autoMin * 60;
    changed();
    onMinuteTick();
    if (restartTimer_) {
        restartTimer_();
    }
}

void Session::onMinuteTick() {
    // The window handles events while a run fetches: the housekeeping waits for the next tick.
    if (retrieving_) {
        return;
    }
    selection_.followClock();
    statusGrid_.refresh();
    changed();
    if (clock_.local().secondsSinceMidnight() > kMidnightGuardSeconds) {
        dialogs_.message(kMidnightMessage);
    }
    const long long now = clock_.local().serialSeconds();
    if (autoRetrieveDue(view_.autoRetrieveChecked, settings_.autoR, settings_.autoMin,
                        lastAutoStart_, now)) {
        lastAutoStart_ = now;
        quiet_ = true;
        retrieveDueData();
        quiet_ = false;
    }
}

void Session::retrieveDueData() {
    selection_.followClock();
    // The sample day is never fetched into: the retrieval is for today.
    if (!selection_.selectedDate().chosen() || selection_.showsSampleDay()) {
        selection_.chooseDate("Today", quiet_ ? DateChange::Quiet : DateChange::Offer);
        statusGrid_.refresh();
        changed();
        return;
    }
    fetchDay();
}

void Session::fetchDay() {
    // A transfer lets the window handle events, so a click or the minute tick can arrive here
    // while a run is under way: one run at a time.
    if (retrieving_ || selection_.showsSampleDay()) {
        return;
    }
    std::optional<std::string> server = runServer();
    if (!server) {
        return;
    }
    retrieval_->setTarget(runTarget(std::move(*server)));
    retrieval_->setQuiet(quiet_);
    // The run owns the day from here to its end: the controls that could change it are held.
    struct Running {
        Session& session;
        explicit Running(Session& s) : session(s) {
            session.retrieving_ = true;
            session.selection_.holdForRun(true);
        }
        ~Running() {
            session.retrieving_ = false;
            session.selection_.holdForRun(false);
        }
    } running(*this);
    retrieval_->fetchDay();
    // What the run saved is this program's own: only later changes are another program's.
    scene_.rememberDayStore();
    // The run may have stored a day the list did not hold.
    selection_.fillDateList();
    followDisk();
    changed();
}

void Session::followDisk() {
    // A run owns the day and the folder until it ends: it is followed after.
    if (retrieving_) {
        return;
    }
    if (keptSettings_.followDisk(settings_)) {
        scene_.setUnits(settings_.units);
        statusGrid_.setMinutesBefore(settings_.minutesBefore);
        view_.minutesBeforeText = std::to_string(settings_.minutesBefore);
        tellDiskNotice("\"program.ini\" was changed by another program and has been read again.");
    }
    const std::vector<std::string> shownMaps = selection_.bar().maps;
    selection_.fillMapList();
    if (selection_.bar().maps != shownMaps) {
        tellDiskNotice("The maps in the program folder changed; the map list has been read again.");
    }
    if (scene_.mapChangedOnDisk()) {
        selection_.followMapOnDisk();
    } else if (scene_.dayStoreChangedOnDisk() && selection_.selectedDate().chosen()) {
        selection_.showChosenDate(DateChange::NoOffer);
        tellDiskNotice(
            "The forecast of the day shown was changed by another program and has been "
            "read again.");
    }
    followTaskOnDisk();
}

void Session::followTaskOnDisk() {
    if (!scene_.task().valid) {
        return;
    }
    const Result<std::string> text = readTaskFile(programFolder_);
    if (!text.ok() || *text == scene_.task().text) {
        return;
    }
    const Task task = evaluateTask(*text, scene_.turnpoints());
    if (task.valid) {
        scene_.showTask(task);
        tellDiskNotice("\"Task.txt\" was changed by another program: its task is shown.");
    }
}

std::optional<std::string> Session::runServer() {
    // The account and the address are the disk's: an account command may have changed them while
    // the window was open.
    keptSettings_.followDisk(settings_);
    const Result<std::string> server = readProviderAddress(programFolder_);
    if (!server.ok()) {
        if (!quiet_) {
            dialogs_.message(server.status().message());
        }
        return std::nullopt;
    }
    if (const auto problem =
            storedAccountProblem(findNoCase(programFolder_, kSettingsFileName), settings_)) {
        if (!quiet_) {
            dialogs_.message(*problem);
        }
        return std::nullopt;
    }
    return *server;
}

RunTarget Session::runTarget(std::string server) {
    const ListDate& date = selection_.date();
    RunTarget target;
    target.day = &scene_.day();
    target.region = scene_.definition().regionIndex.value_or(0);
    target.zuluOffset = scene_.definition().zuluOffset;
    target.date = DateTime{date.year, date.month, date.day};
    target.server = std::move(server);
    target.userid = settings_.userid;
    target.password = settings_.password;
    target.dateName = selection_.selectedDate().label();
    return target;
}

void Session::retrieveFromDateChange() {
    fetchDay();
    if (settings_.autoR == -1 && !view_.autoRetrieveChecked) {
        // Ticked by the program, not the pilot: no prompt, and the run just made counts as the
        // last automatic one.
        view_.autoRetrieveChecked = true;
        setAutoRetrieveCaption();
        lastAutoStart_ = clock_.local().serialSeconds();
        changed();
    }
}

void Session::showMessage(const std::string& text) {
    dialogs_.message(text);
}

void Session::changeAccount() {
    // The account offered is the one on disk, which another program may have changed.
    keptSettings_.followDisk(settings_);
    glidara::changeAccount(programFolder_, settings_, dialogs_,
                           [this](Settings&) { saveSettingsKept(); });
    askProviderAddress();
}

// The last question of the account button: the provider's address, offered as it stands. An
// empty, cancelled or unchanged answer keeps it; an address that cannot be used is asked again.
void Session::askProviderAddress() {
    FileStamp stamp = stampFile(findNoCase(programFolder_, kProviderFile));
    const Result<std::string> current = readProviderAddress(programFolder_);
    const std::string shown = current.ok() ? *current : std::string();
    for (;;) {
        const std::optional<std::string> typed = dialogs_.ask(
            "The forecast provider's server address (http or https)", shown, "Provider");
        if (!typed || trim(*typed).empty() || trim(*typed) == shown) {
            return;
        }
        const Status written = writeProviderAddress(programFolder_, *typed, &stamp);
        if (written.ok()) {
            return;
        }
        if (written.isChanged()) {
            // Another program set the address while the question was open: its address stands.
            dialogs_.message(written.message() + " The address it holds now is kept.");
            return;
        }
        dialogs_.message(written.message());
    }
}

void Session::toggleCircles() {
    scene_.toggleCircles();
    view_.circlesShown = scene_.circlesShown();
    changed();
}

void Session::askMinutesBefore() {
    if (statusGrid_.askMinutesBefore(dialogs_)) {
        settings_.minutesBefore = statusGrid_.minutesBefore();
        view_.minutesBeforeText = std::to_string(settings_.minutesBefore);
        saveSettingsKept();
        changed();
    }
}

void Session::setUnits(const Units& units) {
    if (units == settings_.units) {
        return;
    }
    settings_.units = units;
    scene_.setUnits(units);
    saveSettingsKept();
    changed();
}

void Session::saveSettingsKept() {
    const Result<bool> saved = keptSettings_.save(settings_);
    if (!saved.ok()) {
        dialogs_.message(saved.status().message());
    } else if (*saved) {
        tellDiskNotice(
            "\"program.ini\" was changed by another program: its settings were kept, "
            "with the ones changed in this window.");
    }
}

void Session::tellDiskNotice(const std::string& text) {
    view_.diskNotice = text;
    ++view_.diskNoticeCount;
    changed();
}

void Session::close() {
    saveSettingsKept();
    selection_.hideOptions();
    view_.helpVisible = false;
    soundingOptions_.close();
    scene_.schemes().offerToSaveScheme();
    changed();
}

}  // namespace glidara
