#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "FixtureDay.h"
#include "ProviderSimulator.h"
#include "TempFolder.h"
#include "app/RunHeldControls.h"
#include "app/Session.h"
#include "app/SettingsFile.h"
#include "common/Clock.h"
#include "common/FileLookup.h"
#include "common/ProgramFolder.h"
#include "common/ScriptedDialogs.h"
#include "display/qt/QImageCanvas.h"
#include "forecast/DayStore.h"
#include "retrieval/CurlDownloader.h"
#include "retrieval/StatusGrid.h"
#include "ui/MainWindow.h"
#include "ui/QtProgress.h"

using namespace glidara;

namespace {

// What the pilot is asked and told before a run the retrieve button starts: declining the
// first activation's offer clears the date, so the button selects Today, which offers again.
std::vector<std::string> offeredTwice() {
    const std::string offer =
        "Would you like me to connect and see if I can get Today's yellow data?   (Please have "
        "an internet connection established before you click 'Yes')";
    return {offer, "There is no data on this computer for this map for Today", offer};
}

// The main window over a fresh program folder with the simulator's account and no stored day,
// at 15:00 local (20Z) on the day the simulator is pinned to, wired as main() wires it: a
// downloader whose pump keeps the window answering and a progress on the status bar. The first
// activation's offer to fetch the day is declined, which leaves the retrieve button to do it.
// The sample map comes with the simulator's local offset, -5 hours, unless one is given.
struct RetrievalWindow {
    explicit RetrievalWindow(std::optional<int> mapZuluOffset = std::nullopt);

    bool labelShown(int row, CellColour colour) const;
    QPushButton* button(const char* name) const { return window->findChild<QPushButton*>(name); }

    test::ProviderSimulator sim{{"2026-07-04T20:00:00Z", {}}};
    test::TempFolder dir;
    ScriptedDialogs dialogs;
    FixedClock clock{DateTime{2026, 7, 4, 15, 0, 0}, -5 * 3600};
    QImageCanvas canvas;
    CurlDownloader downloader;
    std::unique_ptr<QtProgress> progress;
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
    std::function<void()> duringTransfer;  // runs each time the pump runs
};

RetrievalWindow::RetrievalWindow(std::optional<int> mapZuluOffset) {
    Settings settings;
    settings.currentMap = "Mifflin";
    settings.currentDate = "260704";
    settings.userid = "demo";
    settings.password = "demo";
    if (!prepareProgramFolder(dir.path(), GLIDARA_DATA_DIR).ok() ||
        !saveSettings(dir.path(), settings).ok()) {
        throw std::runtime_error("cannot prepare the program folder");
    }
    dir.write("Provider.txt", sim.address() + "\r\n");
    // Without the delivered sample day a declined offer leaves today shown, for the button.
    std::filesystem::remove_all(dir / "Blipmap Data");
    if (mapZuluOffset) {
        std::string ini = dir.read("Sample Mifflin.ini");
        const std::string delivered = "MapZuluOffset = -5";
        const std::size_t at = ini.find(delivered);
        if (at == std::string::npos) {
            throw std::runtime_error("the sample map has no offset line");
        }
        ini.replace(at, delivered.size(), "MapZuluOffset = " + std::to_string(*mapZuluOffset));
        dir.write("Sample Mifflin.ini", ini);
    }
    session = std::make_unique<Session>(dir.path(), dialogs, clock, canvas);
    if (session->load() != Session::Outcome::Running) {
        throw std::runtime_error("the session did not load");
    }
    window = std::make_unique<MainWindow>(*session, canvas, [] {});
    progress = std::make_unique<QtProgress>(window->statusBar());
    downloader.setPump([this] {
        QCoreApplication::processEvents();
        if (duringTransfer) {
            duringTransfer();
        }
        return !progress->cancelRequested();
    });
    session->setNetwork(downloader, *progress);
    session->setTimerRestart([this] { window->restartMinuteTimer(); });
    dialogs.answerYesNo(false);
    window->show();
    session->activate();
}

// Whether a period label of `row` is shown in the status panel in `colour`.
bool RetrievalWindow::labelShown(int row, CellColour colour) const {
    const QColor wanted =
        colour == CellColour::Pink
            ? QColor(kLabelPink & 0xFF, (kLabelPink >> 8) & 0xFF, (kLabelPink >> 16) & 0xFF)
            : QColor();
    for (int t = 1; t <= kTimeSlots; ++t) {
        const auto* label = window->findChild<QLabel*>(QString("periodLabel%1_%2").arg(row).arg(t));
        if (label != nullptr && label->palette().color(QPalette::Window) == wanted) {
            return true;
        }
    }
    return false;
}

}  // namespace

class RetrievalWindowTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void theRetrieveButtonFetchesTheDay();
    void aRunHoldsEveryControlThatChangesTheDay();
    void aDatePickedDuringARunIsRefused();
    void escStopsARunOnASilentServer();
    void theOffsetBoxShowsTheMapsOffsetThenTheLearnedOne();
    void hidingAndShowingColumnsMovesTheRetrieveButtonAtOnce();
    void theStatusLineTellsTheLastRun();
};

void RetrievalWindowTest::theRetrieveButtonFetchesTheDay() {
    RetrievalWindow w;
    QPushButton* get = w.button("retrieveDue");
    QVERIFY(get->isVisible());
    QVERIFY(get->isEnabled());
    QCOMPARE(get->text(), QString("Get Yellow Data"));
    QCOMPARE(get->toolTip(), QString::fromStdString(w.session->view().getForecastTooltip));

    // While the run asks for files, the asked period shows pink and the button is out of reach.
    bool pinkSeen = false;
    bool buttonReachable = false;
    bool waitShown = false;
    w.duringTransfer = [&] {
        for (int row = 1; row <= kParameterCount; ++row) {
            pinkSeen = pinkSeen || w.labelShown(row, CellColour::Pink);
        }
        buttonReachable = buttonReachable || (get->isVisible() && get->isEnabled() &&
                                              w.session->retrieval().requestCount() > 0);
        waitShown = waitShown || w.window->findChild<QLabel*>("pleaseWait")->isVisible();
    };
    w.dialogs.answerYesNo(true);
    QTest::mouseClick(get, Qt::LeftButton);
    w.duringTransfer = nullptr;

    QCOMPARE(w.dialogs.texts(), offeredTwice());
    QVERIFY(w.dialogs.allAnswersUsed());
    QVERIFY(pinkSeen);
    QVERIFY(waitShown);
    QVERIFY(!buttonReachable);
    QVERIFY(!listFiles(findNoCase(w.dir.path(), kStoreFolder), "*.blp").empty());
    // The day fetched is in the date list at once.
    const std::vector<std::string>& dates = w.session->selection().bar().dates;
    QVERIFY(std::find(dates.begin(), dates.end(), "Sat_Jul_04_2026") != dates.end());
    QCOMPARE(w.button("SeeDate")->text(), QString("Today"));
    QCOMPARE(w.button("SeeParameter")->text(), QString("Thermal Strength"));
    for (int row = 1; row <= kParameterCount; ++row) {
        QVERIFY(!w.labelShown(row, CellColour::Pink));
    }
    QVERIFY(!w.window->findChild<QLabel*>("pleaseWait")->isVisible());

    // The pilot's tick on the auto-retrieve box asks for the interval; the box shows the answer.
    auto* box = w.window->findChild<QCheckBox*>("autoRetrieve");
    QCOMPARE(box->text(), QString("Auto Retrieve Data"));
    QVERIFY(!box->isChecked());
    w.dialogs.answer("7");
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->isChecked());
    QCOMPARE(box->text(), QString("Auto Retrieve Data every 7 minutes"));
    QVERIFY(w.dialogs.allAnswersUsed());
}

// The controls kRunHeldControls names, each found in the window, in its windows or its menus;
// how many of them are enabled.
int enabledHeldControls(QWidget& window, QStringList& missing) {
    int enabled = 0;
    for (const std::string_view name : kRunHeldControls) {
        const QString objectName = QString::fromUtf8(name.data(), static_cast<int>(name.size()));
        const QList<QWidget*> widgets = window.findChildren<QWidget*>(objectName);
        const QList<QAction*> actions = window.findChildren<QAction*>(objectName);
        if (widgets.size() + actions.size() != 1) {
            missing << objectName;
        }
        for (const QWidget* widget : widgets) {
            enabled += widget->isEnabled() ? 1 : 0;
        }
        for (const QAction* action : actions) {
            enabled += action->isEnabled() ? 1 : 0;
        }
    }
    return enabled;
}

void RetrievalWindowTest::aRunHoldsEveryControlThatChangesTheDay() {
    RetrievalWindow w;
    w.sim.control(R"({"latency_ms": 20})");
    QStringList missing;
    int enabledDuringRun = -1;
    w.duringTransfer = [&] {
        if (enabledDuringRun < 0 && w.session->retrieval().requestCount() > 3) {
            enabledDuringRun = enabledHeldControls(*w.window, missing);
        }
    };
    w.dialogs.answerYesNo(true);
    QTest::mouseClick(w.button("retrieveDue"), Qt::LeftButton);
    w.duringTransfer = nullptr;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    QCOMPARE(enabledDuringRun, 0);
    QVERIFY(w.session->retrieval().requestCount() > 3);
    missing.clear();
    QCOMPARE(enabledHeldControls(*w.window, missing), static_cast<int>(kRunHeldControls.size()));
}

void RetrievalWindowTest::aDatePickedDuringARunIsRefused() {
    RetrievalWindow w;
    // Another stored day is in the date list; the pilot opens the list before the run.
    QVERIFY(test::writeFixtureDay(w.dir.path(), 2026, 7, 3));
    w.session->selection().fillDateList();
    const std::string otherStore = "Blipmap Data/NE_260703_Fri_Jul_03_81C_67R.blp";
    const std::string otherBytes = w.dir.read(otherStore);
    QVERIFY(!otherBytes.empty());
    w.sim.control(R"({"latency_ms": 20})");
    QTest::mouseClick(w.button("SeeDate"), Qt::LeftButton);
    auto* dates = w.window->findChild<QListWidget*>("DateCombo");
    QVERIFY(dates->isVisible());
    const QList<QListWidgetItem*> other = dates->findItems("Fri_Jul_03_2026", Qt::MatchExactly);
    QCOMPARE(other.size(), 1);
    const QPoint at = dates->visualItemRect(other.front()).center();

    bool picked = false;
    w.duringTransfer = [&] {
        if (!picked && w.session->retrieval().requestCount() > 3) {
            picked = true;
            QTest::mouseClick(dates->viewport(), Qt::LeftButton, {}, at);
        }
    };
    w.dialogs.answerYesNo(true);
    QTest::mouseClick(w.button("retrieveDue"), Qt::LeftButton);
    w.duringTransfer = nullptr;

    QVERIFY(picked);
    QVERIFY(!dates->isVisible());
    QCOMPARE(w.button("SeeDate")->text(), QString("Today"));
    QCOMPARE(w.dir.read(otherStore), otherBytes);
    QVERIFY(std::filesystem::exists(w.dir / "Blipmap Data/NE_260704_Sat_Jul_04_81C_67R.blp"));
    QCOMPARE(w.session->scene().day().day, 4);
}

void RetrievalWindowTest::escStopsARunOnASilentServer() {
    RetrievalWindow w;
    // Thermal strength comes; the first BL Top file never does, nor does its second try (so a
    // run that missed the Esc would end after two full time-outs and fail below).
    w.sim.control(R"({"fault": "timeout", "fault_match": "hft.*", "fault_count": 2})");
    bool escArmed = false;
    w.duringTransfer = [&] {
        if (!escArmed && w.labelShown(2, CellColour::Pink)) {
            escArmed = true;
            QTimer::singleShot(300, w.window.get(),
                               [&] { QTest::keyClick(w.window.get(), Qt::Key_Escape); });
        }
    };
    w.dialogs.answerYesNo(true);
    QTest::mouseClick(w.button("retrieveDue"), Qt::LeftButton);
    w.duringTransfer = nullptr;

    QVERIFY(escArmed);
    QVERIFY(w.progress->cancelRequested());
    QCOMPARE(w.dialogs.texts(), offeredTwice());
    const SelectionBar& bar = w.session->selection().bar();
    QVERIFY(bar.enabled);
    QVERIFY(!bar.waitVisible);
    QVERIFY(!w.window->findChild<QLabel*>("pleaseWait")->isVisible());
    QVERIFY(w.button("SeeDate")->isEnabled());
    QVERIFY(!w.labelShown(2, CellColour::Pink));
    // What came before the silence was kept.
    QVERIFY(!listFiles(findNoCase(w.dir.path(), kStoreFolder), "*.blp").empty());
    QCOMPARE(w.button("SeeParameter")->text(), QString("Thermal Strength"));
}

void RetrievalWindowTest::theOffsetBoxShowsTheMapsOffsetThenTheLearnedOne() {
    // The map claims an hour the provider's fields disagree with: they carry -5.
    RetrievalWindow w(-4);
    auto* box = w.window->findChild<QLineEdit*>("zuluOffsetField");
    QVERIFY(box);
    QCOMPARE(box->text(), QString("-4"));
    QVERIFY(box->isReadOnly());

    w.dialogs.answerYesNo(true);
    QTest::mouseClick(w.button("retrieveDue"), Qt::LeftButton);
    QCOMPARE(static_cast<int>(w.session->scene().definition().zuluOffset), -5);
    QCOMPARE(box->text(), QString("-5"));
}

void RetrievalWindowTest::hidingAndShowingColumnsMovesTheRetrieveButtonAtOnce() {
    RetrievalWindow w;
    w.session->selection().showOptions();
    const StatusGridView& grid = w.session->statusGrid().view();
    QPushButton* get = w.button("retrieveDue");
    QVERIFY(grid.retrieveDueEnabled);
    QVERIFY(get->isVisible());

    // With every column of the region hidden nothing due is shown: the button goes with the
    // last click, not at the next minute.
    for (int t = grid.firstColumn; t <= grid.lastColumn; ++t) {
        QTest::mouseClick(w.button(QString("hideShowColumn%1").arg(t).toUtf8().constData()),
                          Qt::LeftButton);
    }
    QVERIFY(!grid.retrieveDueEnabled);
    QVERIFY(!get->isVisible());

    QTest::mouseClick(
        w.button(QString("hideShowColumn%1").arg(grid.lastColumn).toUtf8().constData()),
        Qt::LeftButton);
    QCOMPARE(get->isVisible(), grid.retrieveDueEnabled);
    // "Show All" shows every column again, and the button with them.
    QTest::mouseClick(w.button("showing3"), Qt::LeftButton);
    QVERIFY(grid.retrieveDueEnabled);
    QVERIFY(get->isVisible());
}

void RetrievalWindowTest::theStatusLineTellsTheLastRun() {
    RetrievalWindow w;
    auto* line = w.window->findChild<QLabel*>("statusLine");
    w.dialogs.answerYesNo(true);
    QTest::mouseClick(w.button("retrieveDue"), Qt::LeftButton);
    QVERIFY(w.session->retrieval().requestCount() > 0);
    QVERIFY2(line->text().contains(" Last data downloaded "), qPrintable(line->text()));

    // A later run that finds nothing new tells the time it looked, not an older one.
    w.clock.advanceSeconds(7 * 60 + 16);
    w.session->retrieveDueData();
    const QString now = QString::fromStdString(generalDateText(w.clock.local()));
    QVERIFY2(line->text().contains(" Last download attempt " + now), qPrintable(line->text()));
}

QTEST_MAIN(RetrievalWindowTest)
#include "RetrievalWindowTest.moc"
