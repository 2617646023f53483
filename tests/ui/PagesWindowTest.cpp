/*
 * Exercises the main window's page features: the map's right-click menu, the F1 manual window, the
 * sounding options window, the greying of items whose files are missing, and the conversion of
 * rich text into a QTextDocument and back. The PagesWindow fixture prepares a temporary program
 * folder, loads a Session with scripted dialogs, a fixed clock, an image canvas and a recording
 * browser, and then builds, shows and activates the MainWindow. Each test finds widgets and
 * actions by object name, drives them with QTest, and checks the result through the session's view
 * state, the browser's record or the settings files read back from the folder.
 */
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <filesystem>
#include <memory>

#include "FixtureDay.h"
#include "FixtureFolder.h"
#include "TempFolder.h"
#include "app/Session.h"
#include "app/SettingsFile.h"
#include "app/SoundingSettings.h"
#include "common/Browser.h"
#include "common/Clock.h"
#include "common/ProgramFolder.h"
#include "common/ScriptedDialogs.h"
#include "display/qt/QImageCanvas.h"
#include "pages/HelpText.h"
#include "ui/HelpWindow.h"
#include "ui/MainWindow.h"
#include "ui/MapView.h"
#include "ui/RichTextDocument.h"
#include "ui/SoundingOptionsWindow.h"

using namespace glidara;

namespace {

// The main window on the sample map with the fixture day shown (thermal strength at 2:00p
// local, 18Z), at noon of that day, with a browser that records what it is asked to open.
// Without `pageFiles` the program folder lacks the sounding template and the manual.
struct PagesWindow {
    explicit PagesWindow(bool pageFiles = true);

    QAction* item(const char* name) const { return window->findChild<QAction*>(name); }
    QMenu* menu() const { return window->findChild<QMenu*>("mapMenu"); }

    test::TempFolder dir;
    ScriptedDialogs dialogs;
    FixedClock clock{DateTime{2026, 7, 4, 12, 0, 0}};
    QImageCanvas canvas;
    RecordingBrowser browser;
    // Members are destroyed in reverse order, so the window goes before the session it was built
    // from.
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

// The order matters here. The folder's page files are settled before the session loads, the
// browser is attached before load, and the window is shown before activate so that the
// activation's offer meets the scripted answer.
PagesWindow::PagesWindow(bool pageFiles) {
    // A constructor cannot report a QVERIFY failure, so a fixture that cannot be set up throws
    // instead.
    if (!test::prepareFixtureFolder(dir.path())) {
        throw std::runtime_error("cannot prepare the program folder");
    }
    if (pageFiles) {
        // The comma between {latdec} and {londec} reaches the browser as %2C, as the expected
        // address in the first test shows.
        dir.write("SoundingURL.txt",
                  "https://soundings.example/p?at={latdec},{londec}&from={startsecs}"
                  "&to={endsecs}\r\n");
    } else {
        std::filesystem::remove(dir / "SoundingURL.txt");
        std::filesystem::remove(dir / "Dr Tarvels Help Detailed.rtf");
    }
    session = std::make_unique<Session>(dir.path(), dialogs, clock, canvas);
    session->setBrowser(&browser);
    if (session->load() != Session::Outcome::Running) {
        throw std::runtime_error("the session did not load");
    }
    window = std::make_unique<MainWindow>(*session, canvas, [] {});
    dialogs.answerYesNo(false);  // the offer to fetch what became due since the day was stored
    window->show();
    session->activate();
    // Forgets what the setup shows and answers, so the later message counts, such as the single
    // message after F1, see only the test's own dialogs.
    dialogs.clear();
}

// Clicks a radio button on its indicator, where a click takes whatever the button's width.
void clickRadio(QWidget* window, const char* name) {
    auto* button = window->findChild<QRadioButton*>(name);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Separators are skipped, so the comparison sees only the order of the items and not how they are
// grouped.
QStringList captions(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    return texts;
}

}  // namespace

class PagesWindowTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void aRightClickOpensTheSoundingOfThePoint();
    void f1OpensTheManualInAWindowItFills();
    void theSoundingOptionsKeepEachChange();
    void missingFilesGreyTheirItems();
    void richTextCrossesIntoQtsDocumentAndBack();
};

void PagesWindowTest::aRightClickOpensTheSoundingOfThePoint() {
    PagesWindow w;
    auto* map = w.window->findChild<MapView*>("MapArea");
    QVERIFY(map != nullptr);
    const QPoint at(map->width() / 2 + 17, map->height() / 2 - 23);
    QTest::mouseClick(map, Qt::RightButton, {}, at);
    QMenu* menu = w.menu();
    // The menu pops up through the event loop, so the check is retried until it shows.
    QTRY_VERIFY(menu->isVisible());

    const QStringList expectedOrder = {"Sounding here for 2:00p",
                                       "Soundings here for whole day",
                                       "Sounding Options",
                                       "Save Current display to a BMP file",
                                       "Publish Day as Web Page…",
                                       "Edit Task",
                                       "Hide Circles",
                                       "Route Forecast",
                                       "Help"};
    // Only the first nine captions are compared, so items appended after Help do not fail the
    // test.
    QCOMPARE(captions(*menu).mid(0, expectedOrder.size()), expectedOrder);
    QVERIFY(w.item("mnuSounding")->isEnabled());
    QVERIFY(w.item("mnuHelp")->isEnabled());

    w.item("mnuSounding")->trigger();
    // Triggering the action leaves the popup open, so it is hidden by hand before the map is read.
    menu->hide();

    // The point under the pointer, through the map's transform, in degrees.
    const GeoTransform& t = w.session->scene().transform();
    const PicturePlacement placed = w.session->scene().placement();
    const auto degrees = [](double radians) {
        return static_cast<float>(radians * 180.0 / 3.14159265358979323846);
    };
    // The pixel offset from the picture's left edge times radians per pixel gives the longitude.
    // For example, a click 100 pixels right of placed.left gives leftLon + 100 × lonPerPixel,
    // converted to degrees.
    const float lon = degrees(t.leftLon + (at.x() - placed.left) * t.lonPerPixel);
    const float lat = degrees(t.topLat + (at.y() - placed.top) * t.latPerPixel);
    // This is a loose box around the sample map, so the test does not hang on exact placement,
    // while a swapped or wrongly signed coordinate still fails.
    QVERIFY(lat > 40.0f && lat < 41.5f && lon > -79.0f && lon < -76.5f);
    // 4 July 2026 at 2:00p local, 4 hours behind Zulu: 18Z.
    const std::string expected = "https://soundings.example/p?at=" + formatSoundingDegrees(lat) +
                                 "%2C" + formatSoundingDegrees(lon) +
                                 "&from=1783188000&to=1783188360";
    // Exactly one address is opened, and it is the one built from the template.
    QCOMPARE(w.browser.opened(), std::vector<std::string>{expected});
}

void PagesWindowTest::f1OpensTheManualInAWindowItFills() {
    PagesWindow w;
    QTest::keyClick(w.window.get(), Qt::Key_F1);
    auto* help = w.window->findChild<HelpWindow*>("Help");
    QVERIFY(help != nullptr);
    QTRY_VERIFY(help->isVisible());
    QTextEdit* view = help->view();
    QVERIFY(view->isReadOnly());
    QVERIFY(view->toPlainText().startsWith("Glidara Help"));
    QVERIFY(view->toPlainText().contains("Sounding Options"));

    const QRect screen = help->screen()->geometry();
    // centredOnScreen gives offsets within the screen, which are added to the screen's top-left
    // corner to get the window's position.
    const ScreenPosition centre =
        centredOnScreen(screen.width(), screen.height(), help->width(), help->height());
    QCOMPARE(help->pos(), QPoint(screen.left() + centre.left, screen.top() + centre.top));

    help->resize(420, 300);
    // After a resize the text view must cover the whole window; the layout settles asynchronously,
    // hence the retry.
    QTRY_COMPARE(view->geometry(), help->rect());
    help->close();
    // Closing the window also clears the session's record that help is shown.
    QVERIFY(!w.session->view().helpVisible);

    // The menu item opens it again.
    w.item("mnuHelp")->trigger();
    QTRY_VERIFY(help->isVisible());
}

void PagesWindowTest::theSoundingOptionsKeepEachChange() {
    PagesWindow w;
    w.item("mnuSoundingOptions")->trigger();
    auto* options = w.window->findChild<SoundingOptionsWindow*>("soundingOptions");
    QVERIFY(options != nullptr);
    QTRY_VERIFY(options->isVisible());
    auto* hours = options->findChild<QPushButton*>("HoursToLoad");
    // These are the fixture folder's defaults, before any change.
    QCOMPARE(hours->text(), QString("12"));
    QVERIFY(options->findChild<QRadioButton*>("RUC2")->isChecked());

    clickRadio(options, "RAOB");
    // Each click is written at once: the option is read back from the folder, not from the window.
    QCOMPARE(readSoundingOptions(w.dir.path()).soundModel, std::string("RAOB"));

    // Queued for the prompt that the hours button opens.
    w.dialogs.answer("7");
    QTest::mouseClick(hours, Qt::LeftButton);
    QCOMPARE(hours->text(), QString("7"));
    QCOMPARE(readSoundingOptions(w.dir.path()).numHours, 7);

    auto* user = options->findChild<QLineEdit*>("UserSource");
    QTest::keyClicks(user, "NAM");
    // Typing a source name alone saves nothing; it takes effect only when the UserText button is
    // chosen.
    QCOMPARE(readSoundingOptions(w.dir.path()).soundModel, std::string("RAOB"));
    clickRadio(options, "UserText");
    QCOMPARE(readSoundingOptions(w.dir.path()).soundModel, std::string("NAM"));
    // The radio buttons are exclusive, so choosing UserText unchecks RAOB.
    QVERIFY(!options->findChild<QRadioButton*>("RAOB")->isChecked());

    options->close();
    QVERIFY(!w.session->soundingOptions().view().visible);
}

void PagesWindowTest::missingFilesGreyTheirItems() {
    PagesWindow w(false);
    auto* map = w.window->findChild<MapView*>("MapArea");
    QTest::mouseClick(map, Qt::RightButton, {}, map->rect().center());
    QTRY_VERIFY(w.menu()->isVisible());
    for (const char* name : {"mnuSounding", "mnuSoundingsDay"}) {
        QVERIFY(!w.item(name)->isEnabled());
        QVERIFY(w.item(name)->toolTip().contains("SoundingURL.txt"));
    }
    // Sounding Options needs neither missing file and stays usable.
    QVERIFY(w.item("mnuSoundingOptions")->isEnabled());
    QVERIFY(!w.item("mnuHelp")->isEnabled());
    QVERIFY(w.item("mnuHelp")->toolTip().contains("Dr Tarvels Help Detailed.rtf"));
    w.menu()->hide();

    QTest::keyClick(w.window.get(), Qt::Key_F1);
    // With the manual missing, F1 shows one message naming the file and leaves the help window
    // hidden.
    QCOMPARE(w.dialogs.messages().size(), std::size_t{1});
    QVERIFY(
        QString::fromStdString(w.dialogs.messages()[0]).contains("Dr Tarvels Help Detailed.rtf"));
    QVERIFY(!w.window->findChild<HelpWindow*>("Help")->isVisible());
}

void PagesWindowTest::richTextCrossesIntoQtsDocumentAndBack() {
    RichDocument rich;
    RichStyle heading;
    heading.bold = true;
    heading.halfPoints = 32;
    heading.color = 0x804000;
    rich.paragraphs.emplace_back().append("Notes for Saturday", heading);
    RichParagraph& body = rich.paragraphs.emplace_back();
    body.append("Cloudbase ");
    RichStyle emphasis;
    emphasis.italic = true;
    emphasis.underline = true;
    body.append("6500 ft", emphasis);
    body.append(" \xE2\x80\x94 caf\xC3\xA9 \xF0\x9F\x98\x80");
    // An empty paragraph, which still counts as a block: heading, body, empty and item make the
    // four blocks checked below.
    rich.paragraphs.emplace_back();
    RichParagraph& item = rich.paragraphs.emplace_back();
    item.leftIndent = 540;
    item.firstLineIndent = -360;
    item.append("\xE2\x80\xA2\tRidge to the west");

    QTextDocument document;
    fillTextDocument(rich, document);
    QCOMPARE(document.blockCount(), 4);
    QVERIFY(document.toPlainText().startsWith("Notes for Saturday\nCloudbase 6500 ft"));
    // The round trip must give back an equal document, including styles and indents.
    QVERIFY(richTextOf(document) == rich);

    // The list item's text after its tab lines up with its wrapped lines.
    document.setTextWidth(400);
    // Asking for the size forces the layout, so the last block has lines to measure.
    document.documentLayout()->documentSize();
    const QTextBlock last = document.lastBlock();
    // With leftIndent 540 and firstLineIndent -360, the first line starts left of the margin.
    // Position 2 must sit exactly at the left margin, where the wrapped lines begin.
    QCOMPARE(last.layout()->lineAt(0).cursorToX(2), last.blockFormat().leftMargin());
}

QTEST_MAIN(PagesWindowTest)
#include "PagesWindowTest.moc"
