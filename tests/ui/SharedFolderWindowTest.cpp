#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <filesystem>
#include <map>
#include <string>

#include "FixtureWindow.h"
#include "common/TextFile.h"
#include "ui/MapOptionsPanel.h"

using namespace glidara;

namespace {

namespace fs = std::filesystem;

// Runs glidara-cli as the pilot's other program would, beside the open window.
int runCli(const QStringList& args) {
    return QProcess::execute(GLIDARA_CLI, args);
}

std::map<std::string, std::string> mapFiles(const fs::path& home, const std::string& map) {
    std::map<std::string, std::string> files;
    for (const char* ending : {".bmp", ".ini", ".bin", ".sca"}) {
        files[ending] = readWholeFile(home / (map + ending)).value_or("(missing)");
    }
    return files;
}

}  // namespace

// The window open on a program folder that other programs (a cron job, a command typed by the
// pilot) write too: what they wrote is kept, and the window shows it.
class SharedFolderWindowTest : public test::FixtureWindowTest {
    Q_OBJECT

  private Q_SLOTS:
    void init() { QVERIFY(openFixtureWindow()); }
    void cleanup() { closeFixtureWindow(); }

    void aMapMadeAnewByAnotherProgramIsKeptAndShown();
    void anAccountChangedByAnotherProgramIsKept();

  private:
    QPushButton* button(const char* name) { return window_->findChild<QPushButton*>(name); }
};

void SharedFolderWindowTest::aMapMadeAnewByAnotherProgramIsKeptAndShown() {
    const fs::path home = dir_->path();
    auto* grid = window_->findChild<MapOptionsPanel*>("MapOptions");
    if (!grid->isVisible()) {
        QTest::mouseClick(button("optionsButton"), Qt::LeftButton);
    }
    QVERIFY(grid->isVisible());
    const int oldWidth = session_->scene().picture().width;

    // The window's map made anew from another picture by the command line.
    QImage picture(480, 360, QImage::Format_RGB888);
    picture.fill(QColor(40, 120, 200));
    const QString file = QString::fromStdString((home / "other.png").string());
    QVERIFY(picture.save(file));
    QCOMPARE(
        runCli({"new-map", "--home", QString::fromStdString(home.string()), "--name", "Mifflin",
                "--picture", file, "--top-left", "20,20,40.9,-78.1", "--bottom-right",
                "460,340,40.4,-77.2", "--circle", "8", "--region", "ne", "--overwrite"}),
        0);
    const auto made = mapFiles(home, "Mifflin");

    // Hiding the grid and closing the window write nothing of the old map over the new one.
    QTest::mouseClick(button("optionsButton"), Qt::LeftButton);
    QVERIFY(!grid->isVisible());
    QCOMPARE(session_->scene().picture().width, 480);
    QVERIFY(oldWidth != 480);
    QVERIFY(session_->scene().definition().rightLongitudeColumn == 460);
    QVERIFY(window_->statusBar()->currentMessage().contains("changed by another program"));
    window_->close();
    auto after = mapFiles(home, "Mifflin");
    // The one change is the window's own, made on the new map: the local-time offset it learned
    // from the day shown.
    const std::string learned = "MapZuluOffset = -4\r\n";
    QVERIFY(after[".ini"].find(learned) != std::string::npos);
    after[".ini"].replace(after[".ini"].find(learned), learned.size(), "MapZuluOffset = 0\r\n");
    QVERIFY(after == made);
}

void SharedFolderWindowTest::anAccountChangedByAnotherProgramIsKept() {
    const fs::path home = dir_->path();
    dir_->write("password", "n3w\n");
    QCOMPARE(
        runCli({"account", "--home", QString::fromStdString(home.string()), "--user", "clubpilot",
                "--password-file", QString::fromStdString((home / "password").string()), "--server",
                "http://127.0.0.1:9"}),
        0);
    // The window's next look at the folder (an activation, a run) takes the new account.
    session_->activate();
    QCOMPARE(QString::fromStdString(session_->settings().userid), QString("clubpilot"));

    // A change of the window's own is kept beside it when the window closes.
    session_->setUnits(Units::metric());
    window_->close();
    const std::string settings = readWholeFile(home / "program.ini").value_or("");
    QVERIFY(settings.find("\r\nUserid = clubpilot\r\n") != std::string::npos);
    QVERIFY(settings.find("\r\nPassword = n3w\r\n") != std::string::npos);
    QVERIFY(settings.find("\r\nDistanceUnit = ") != std::string::npos);
    QCOMPARE(QString::fromStdString(readWholeFile(home / "Provider.txt").value_or("")),
             QString("http://127.0.0.1:9\r\n"));
}

QTEST_MAIN(SharedFolderWindowTest)
#include "SharedFolderWindowTest.moc"
