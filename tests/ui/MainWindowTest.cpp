#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

#include "FixtureDay.h"
#include "FixtureFolder.h"
#include "PaintCounter.h"
#include "TempFolder.h"
#include "app/Session.h"
#include "common/Clock.h"
#include "common/ScriptedDialogs.h"
#include "display/qt/QImageCanvas.h"
#include "retrieval/Availability.h"
#include "retrieval/StatusGrid.h"
#include "ui/MainWindow.h"
#include "ui/MapOptionsPanel.h"

using namespace glidara;

namespace {

// Scripted dialogs that let a test look at the window at the moment something is shown. A
// yes/no question nobody scripted is answered No.
class WatchedDialogs : public ScriptedDialogs {
  public:
    std::function<void(const std::string&)> onShow;
    std::deque<bool> yes;

    void message(const std::string& text) override {
        if (onShow) {
            onShow(text);
        }
        ScriptedDialogs::message(text);
    }
    bool askYesNo(const std::string& text, bool defaultNo) override {
        if (onShow) {
            onShow(text);
        }
        const bool answer = !yes.empty() && yes.front();
        if (!yes.empty()) {
            yes.pop_front();
        }
        answerYesNo(answer);
        return ScriptedDialogs::askYesNo(text, defaultNo);
    }
};

// The main window over a program folder holding the fixture day (a Saturday), at noon of that
// day, shown and activated: today's thermal strength is plotted. Offers to fetch are declined.
struct ShownWindow {
    // `prepare` adds to the program folder before the session loads it.
    explicit ShownWindow(QSize size = QSize(),
                         const std::function<void(ShownWindow&)>& prepare = {});

    QPushButton* button(const QString& name) const { return window->findChild<QPushButton*>(name); }
    QString text(const char* name) const { return button(name)->text(); }
    // Picks an entry of a choice's list as the pilot does: the label, then the entry.
    void choose(const char* label, const char* list, const QString& entry);
    // The status line of the status-grid panel.
    QString statusLine() const { return window->findChild<QLabel*>("statusLine")->text(); }

    test::TempFolder dir;
    WatchedDialogs dialogs;
    FixedClock clock{
        DateTime{test::kFixtureYear, test::kFixtureMonth, test::kFixtureDay, 12, 0, 0}};
    QImageCanvas canvas;
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

ShownWindow::ShownWindow(QSize size, const std::function<void(ShownWindow&)>& prepare) {
    if (!test::prepareFixtureFolder(dir.path())) {
        throw std::runtime_error("cannot prepare the program folder");
    }
    if (prepare) {
        prepare(*this);
    }
    session = std::make_unique<Session>(dir.path(), dialogs, clock, canvas);
    if (session->load() != Session::Outcome::Running) {
        throw std::runtime_error("the session did not load");
    }
    window = std::make_unique<MainWindow>(*session, canvas, [] {});
    if (size.isValid()) {
        window->resize(size);
    }
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) {
        throw std::runtime_error("the window did not become active");
    }
    session->activate();
}

void ShownWindow::choose(const char* label, const char* list, const QString& entry) {
    QTest::mouseClick(button(label), Qt::LeftButton);
    auto* items = window->findChild<QListWidget*>(list);
    const auto found = items->findItems(entry, Qt::MatchExactly);
    if (found.isEmpty()) {
        throw std::runtime_error("no such entry");
    }
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                      items->visualItemRect(found.front()).center());
}

using test::PaintCounter;

QColor qColour(std::uint32_t rgb) {
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

QString longDate(int year, int month, int day) {
    return QString::fromStdString(longDateText(DateTime{year, month, day}));
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void arrowKeysStepTheTimeWhateverHasTheFocus();
    void heldCellsArePaintedInTheirColour();
    void timeCellsCarryTheirLocalHours();
    void yesterdayShowsItsOwnGridWhileAsked();
    void aFailedYesterdayBringsBackTheDayAsPlotted();
    void theStatusGridFitsTheWindow();
    void theWindowKeepsItsSizeAndRemembersIt();
    void movingOverALabelClosesTheOtherLists();
    void choosingTheMapOrDateShownChangesNothing();
    void aConvertedMapIsShownInTheMaximisedWindow();
    void theWaitNoticeIsPaintedWhileASlowDayLoads();
};

void MainWindowTest::arrowKeysStepTheTimeWhateverHasTheFocus() {
    ShownWindow w;
    QCOMPARE(w.text("SeeTime"), QString("2:00p"));

    // The focus on a button of the row: the key goes to the button, the window steps the time.
    QPushButton* next = w.button("nextTime");
    next->setFocus();
    QVERIFY(next->hasFocus());
    QTest::keyClick(next, Qt::Key_Right);
    QCOMPARE(w.text("SeeTime"), QString("3:00p"));
    QVERIFY(next->hasFocus());
    QTest::keyClick(next, Qt::Key_Left);
    QCOMPARE(w.text("SeeTime"), QString("2:00p"));

    // The focus in an open list, which would otherwise move its own current entry.
    QTest::mouseClick(w.button("SeeParameter"), Qt::LeftButton);
    auto* parameters = w.window->findChild<QListWidget*>("ParameterCombo");
    QVERIFY(parameters->isVisible());
    parameters->setFocus();
    QVERIFY(parameters->hasFocus());
    QTest::keyClick(parameters, Qt::Key_Left);
    QCOMPARE(w.text("SeeTime"), QString("1:00p"));
    QTest::keyClick(parameters, Qt::Key_Right);
    QTest::keyClick(parameters, Qt::Key_Right);
    QCOMPARE(w.text("SeeTime"), QString("3:00p"));
    QCOMPARE(w.session->settings().currentTime, 19);
}

void MainWindowTest::heldCellsArePaintedInTheirColour() {
    ShownWindow w;
    QVERIFY(w.session->selection().optionsShown());
    // Thermal strength is held at 18Z (column 7): its period label is green on the screen.
    auto* held = w.window->findChild<QLabel*>("periodLabel1_7");
    QVERIFY(held->isVisible());
    QCOMPARE(held->text(), QString("12hr"));
    const QImage picture = held->grab().toImage();
    QCOMPARE(picture.pixelColor(1, 1), qColour(kLabelGreen));
    QCOMPARE(picture.pixelColor(picture.width() - 2, picture.height() - 2), qColour(kLabelGreen));
    // A cell holding nothing stays grey.
    auto* empty = w.window->findChild<QLabel*>("periodLabel2_7");
    QVERIFY(empty->grab().toImage().pixelColor(1, 1) != qColour(kLabelGreen));
}

void MainWindowTest::timeCellsCarryTheirLocalHours() {
    ShownWindow w;
    // The fixture day's fields put the map 4 hours behind Zulu: 12Z is 8 in the morning, 16Z
    // noon.
    const struct {
        const char* cell;
        const char* caption;
    } rows[] = {{"timeCell1_1", "8a"},
                {"timeCell1_5", "12p"},
                {"timeCell3_7", "2p"},
                {"timeCell15_13", "8p"}};
    for (const auto& row : rows) {
        auto* cell = w.window->findChild<QCheckBox*>(row.cell);
        QVERIFY2(cell != nullptr, row.cell);
        QCOMPARE(cell->text(), QString(row.caption));
    }
}

void MainWindowTest::yesterdayShowsItsOwnGridWhileAsked() {
    ShownWindow w;
    const QString today = longDate(test::kFixtureYear, test::kFixtureMonth, test::kFixtureDay);
    const QString yesterday =
        longDate(test::kFixtureYear, test::kFixtureMonth, test::kFixtureDay - 1);
    QVERIFY(w.statusLine().startsWith(today));

    // Whatever is asked or told about yesterday, the grid shows yesterday while it is.
    int seen = 0;
    w.dialogs.onShow = [&](const std::string& text) {
        if (text.find("Yesterday") == std::string::npos) {
            return;
        }
        ++seen;
        QVERIFY2(w.statusLine().startsWith(yesterday), qPrintable(w.statusLine()));
        QCOMPARE(w.window->findChild<QLabel*>("periodLabel1_7")->text(), QString());
    };
    w.choose("SeeDate", "DateCombo", "Yesterday");
    w.dialogs.onShow = nullptr;
    QVERIFY(seen > 0);

    // Declined: today comes back with its own grid.
    QCOMPARE(w.text("SeeDate"), QString("Today"));
    QVERIFY2(w.statusLine().startsWith(today), qPrintable(w.statusLine()));
    QCOMPARE(w.window->findChild<QLabel*>("periodLabel1_7")->text(), QString("12hr"));
}

void MainWindowTest::aFailedYesterdayBringsBackTheDayAsPlotted() {
    ShownWindow w;
    // Nothing listens on this port: every request fails at once.
    w.dir.write("Provider.txt", "http://127.0.0.1:1\r\n");
    w.choose("SeeParameter", "ParameterCombo", "Wind Speed");
    QCOMPARE(w.text("SeeParameter"), QString("Wind Speed"));

    w.dialogs.clear();
    w.dialogs.yes.push_back(true);  // fetch yesterday
    w.choose("SeeDate", "DateCombo", "Yesterday");
    QVERIFY(!w.dialogs.messages().empty());

    // The day shown before comes back, as it was shown: the labels and the plot agree.
    QCOMPARE(w.text("SeeDate"), QString("Today"));
    QCOMPARE(w.text("SeeParameter"), QString("Wind Speed"));
    QCOMPARE(w.text("SeeTime"), QString("2:00p"));
    const QImage shown = w.canvas.composed();
    w.session->selection().replot();
    QCOMPARE(w.canvas.composed(), shown);
}

void MainWindowTest::theStatusGridFitsTheWindow() {
    ShownWindow w(QSize(900, 700));
    auto* panel = w.window->findChild<MapOptionsPanel*>("MapOptions");
    QVERIFY(panel->isVisible());
    QWidget* map = panel->parentWidget();
    QVERIFY2(
        map->rect().contains(panel->geometry()),
        qPrintable(
            QString("panel %1 wide in a map area %2 wide").arg(panel->width()).arg(map->width())));

    // The last column and the second-line options are reached by scrolling.
    auto* scroll = panel->findChild<QScrollArea*>();
    QVERIFY(scroll != nullptr);
    auto* last = panel->findChild<QLabel*>("periodLabel15_13");
    scroll->ensureWidgetVisible(last);
    const QRect inViewport(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
    QVERIFY(scroll->viewport()->rect().contains(inViewport));

    // A larger window shows the whole grid without scrolling.
    w.window->resize(1900, 1000);
    QTRY_VERIFY(scroll->horizontalScrollBar()->maximum() == 0);
}

void MainWindowTest::theWindowKeepsItsSizeAndRemembersIt() {
    {
        ShownWindow w(QSize(1000, 700));
        QCOMPARE(w.window->width(), 1000);
        w.choose("SeeParameter", "ParameterCombo", "Wind Direction");
        w.choose("SeeDate", "DateCombo", "Yesterday");
        QTest::mouseClick(w.button("optionsButton"), Qt::LeftButton);
        QCOMPARE(w.window->size(), QSize(1000, 700));

        w.window->move(40, 30);
        w.window->resize(1100, 750);
        const QPoint place = w.window->pos();
        QVERIFY(w.window->close());

        // The next start opens the window where it was closed.
        Session again(w.dir.path(), w.dialogs, w.clock, w.canvas);
        QCOMPARE(again.load(), Session::Outcome::Running);
        MainWindow reopened(again, w.canvas, [] {});
        QCOMPARE(reopened.size(), QSize(1100, 750));
        QCOMPARE(reopened.pos(), place);
    }
}

void MainWindowTest::movingOverALabelClosesTheOtherLists() {
    ShownWindow w;
    QTest::mouseClick(w.button("SeeDate"), Qt::LeftButton);
    auto* dates = w.window->findChild<QListWidget*>("DateCombo");
    QVERIFY(dates->isVisible());
    // Over its own label the list stays open; over another label it closes.
    QTest::mouseMove(w.button("SeeDate"));
    QVERIFY(dates->isVisible());
    QTest::mouseMove(w.button("SeeParameter"));
    QTRY_VERIFY(!dates->isVisible());
}

void MainWindowTest::choosingTheMapOrDateShownChangesNothing() {
    ShownWindow w;
    // A parameter other than the one a freshly loaded day shows.
    w.choose("SeeParameter", "ParameterCombo", "Wind Speed");
    w.dialogs.clear();
    const QImage shown = w.canvas.composed();
    w.choose("SeeDate", "DateCombo", "Today");
    QVERIFY(!w.window->findChild<QListWidget*>("DateCombo")->isVisible());
    w.choose("SeeMap", "MapCombo", "Mifflin");
    QVERIFY(!w.window->findChild<QListWidget*>("MapCombo")->isVisible());
    QVERIFY(w.dialogs.shown().empty());
    QCOMPARE(w.text("SeeParameter"), QString("Wind Speed"));
    QCOMPARE(w.canvas.composed(), shown);
}

void MainWindowTest::aConvertedMapIsShownInTheMaximisedWindow() {
    ShownWindow w(QSize(), [](ShownWindow& s) {
        std::filesystem::copy_file(s.dir / "Sample Mifflin.bmp", s.dir / "Ridge.bmp");
        s.dir.write("Ridge.mds", "Ridge,-78.3,41.0,-77.0,40.3,\r\n");
        s.dialogs.answer("NE");
    });
    QVERIFY(w.dialogs.allAnswersUsed());
    QVERIFY(w.window->windowState().testFlag(Qt::WindowMaximized));
    QCOMPARE(w.text("SeeMap"), QString("Ridge"));
    QCOMPARE(w.session->scene().mapName(), std::string("Ridge"));
    QCOMPARE(w.session->settings().currentMap, std::string("Ridge"));
}

void MainWindowTest::theWaitNoticeIsPaintedWhileASlowDayLoads() {
    ShownWindow w;
    auto* wait = w.window->findChild<QLabel*>("pleaseWait");
    QVERIFY(wait != nullptr);
    QVERIFY(!wait->isVisible());
    PaintCounter counter;
    wait->installEventFilter(&counter);
    // Every load counts as slow.
    w.session->selection().setWaitNoticeDelay(std::chrono::milliseconds(0));
    const std::vector<std::string>& dates = w.session->selection().bar().dates;
    QVERIFY(dates.size() > 2);
    w.choose("SeeDate", "DateCombo", QString::fromStdString(dates[2]));
    QCOMPARE(w.text("SeeDate"), QString::fromStdString(dates[2]));
    QVERIFY(counter.paints > 0);
    QVERIFY(!wait->isVisible());
    QVERIFY(!w.session->selection().bar().waitVisible);
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
