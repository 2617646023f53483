/*
 * Exercises the map menu's publish item on the fixture window that FixtureWindowTest opens before
 * each test and closes after it. One test publishes into a chosen folder, checks the files and
 * status bar, and then checks that the folder is offered again and saved in program.ini when the
 * session closes. The other starts a second publish that Esc interrupts, and checks that the
 * published day is unchanged and that no ".publishing-" entry is left in the program folder.
 */
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "FixtureWindow.h"
#include "common/TextFile.h"

using namespace glidara;

namespace fs = std::filesystem;

// The map menu's "Publish Day as Web Page…" on the sample map with the fixture day shown.
class PublishWindowTest : public test::FixtureWindowTest {
    Q_OBJECT

  private Q_SLOTS:
    void init() { QVERIFY(openFixtureWindow()); }
    void cleanup() { closeFixtureWindow(); }
    void theDayShownIsPublishedInTheFolderChosenWhichIsOfferedNextTime();
    void escStopsAPublishAndLeavesTheSiteAsItWas();

  private:
    QAction* publishItem() const {
        for (QAction* a : window_->findChild<QMenu*>("mapMenu")->actions()) {
            // The item is found by its caption; nullptr is returned if no item carries it.
            if (a->text() == QStringLiteral("Publish Day as Web Page…")) {
                return a;
            }
        }
        return nullptr;
    }
};

void PublishWindowTest::theDayShownIsPublishedInTheFolderChosenWhichIsOfferedNextTime() {
    QAction* publish = publishItem();
    QVERIFY(publish != nullptr);
    const fs::path folder = dir_->path() / "site";
    dialogs_->clear();
    dialogs_->answer(folder.string());
    publish->trigger();
    // The first message, if any, becomes the failure text, so an unexpected complaint is printed.
    const std::string said = dialogs_->messages().empty() ? "" : dialogs_->messages().front();
    QVERIFY2(said.empty(), said.c_str());
    const std::string day = readWholeFile(folder / "day.json").value_or("");
    QVERIFY(day.find("\"date\": \"2026-07-04\"") != std::string::npos);
    QVERIFY(fs::exists(folder / "wfpm-18z.png"));
    QVERIFY(fs::exists(folder / "index.html"));
    QVERIFY(
        window_->statusBar()->currentMessage().contains(QString::fromStdString(folder.string())));
    // The progress bar goes when the publish ends.
    auto* bar = window_->statusBar()->findChild<QProgressBar*>("progressBar");
    QVERIFY(bar != nullptr);
    QVERIFY(!bar->isVisible());

    // The next time the same folder is offered, and a cancel changes nothing.
    dialogs_->clear();
    // An empty answer acts as a cancel.
    dialogs_->answer(std::nullopt);
    publish->trigger();
    // One prompt is shown, and its default answer is the folder used last time.
    QCOMPARE(dialogs_->shown().size(), size_t{1});
    QCOMPARE(dialogs_->shown()[0].defaultAnswer, folder.string());
    QCOMPARE(readWholeFile(folder / "day.json").value_or(""), day);
    // And so after the next start.
    session_->close();
    const std::string settings = readWholeFile(dir_->path() / "program.ini").value_or("");
    QVERIFY(settings.find("Publish Folder = " + folder.string()) != std::string::npos);
}

void PublishWindowTest::escStopsAPublishAndLeavesTheSiteAsItWas() {
    const fs::path folder = dir_->path() / "site";
    dialogs_->answer(folder.string());
    publishItem()->trigger();
    const std::string before = readWholeFile(folder / "day.json").value_or("");
    QVERIFY(!before.empty());

    // The pilot presses Esc while the pictures are drawn.
    dialogs_->clear();
    dialogs_->answer(folder.string());
    // The zero-delay timer fires only when the event loop runs, so the Esc arrives while the
    // publish is working, not before it starts.
    QTimer::singleShot(0, window_.get(),
                       [this] { QTest::keyClick(window_.get(), Qt::Key_Escape); });
    publishItem()->trigger();
    QVERIFY(dialogs_->messages().empty());
    QVERIFY(window_->statusBar()->currentMessage().contains("stopped"));
    QCOMPARE(readWholeFile(folder / "day.json").value_or(""), before);
    // Any leftover entry whose name holds ".publishing-" fails the test and names the path.
    for (const auto& entry : fs::directory_iterator(dir_->path())) {
        QVERIFY2(entry.path().filename().string().find(".publishing-") == std::string::npos,
                 entry.path().c_str());
    }
}

QTEST_MAIN(PublishWindowTest)
#include "PublishWindowTest.moc"
