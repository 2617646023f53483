#include <QApplication>
#include <QMessageBox>
#include <QStatusBar>
#include <memory>

#include "app/SampleMap.h"
#include "app/Session.h"
#include "common/Clock.h"
#include "common/ProgramFolder.h"
#include "display/qt/QImageCanvas.h"
#include "retrieval/CurlMultiDownloader.h"
#include "ui/MainWindow.h"
#include "ui/QtBrowser.h"
#include "ui/QtDialogs.h"
#include "ui/QtProgress.h"
#include "ui/QtText.h"
#include "ui/SplashWindow.h"
#include "ui/ToolkitSettings.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Glidara");

    std::vector<std::string> args;
    for (const QString& arg : QApplication::arguments()) {
        args.push_back(arg.toStdString());
    }
    const auto folder = glidara::homeFromArguments(args).value_or(glidara::defaultProgramFolder());
    const auto data =
        glidara::deliveredDataFolder(QCoreApplication::applicationDirPath().toStdString(),
                                     GLIDARA_DATA_FROM_BIN, GLIDARA_DATA_DIR);
    const glidara::Status prepared = glidara::prepareAsFirstStart(folder, data);
    if (!prepared.ok()) {
        QMessageBox::critical(nullptr, "Glidara", glidara::qs(prepared.message()));
        return 1;
    }
    glidara::keepToolkitSettingsIn(folder);

    glidara::SystemClock clock;
    glidara::QtDialogs dialogs;
    glidara::QImageCanvas canvas;
    // The session keeps references to the downloader and the progress, so both are made
    // before it and go after it. The progress reports on the main window's status bar and is
    // made with the window; it outlives the window, whose status bar it no longer touches then.
    glidara::CurlMultiDownloader downloader;
    glidara::QtBrowser browser;
    std::unique_ptr<glidara::QtProgress> progress;
    glidara::Session session(folder, dialogs, clock, canvas);
    session.setBrowser(&browser);
    std::unique_ptr<glidara::MainWindow> mainWindow;

    glidara::SplashWindow splash([&]() -> QWidget* {
        if (session.load() == glidara::Session::Outcome::End) {
            return nullptr;
        }
        mainWindow =
            std::make_unique<glidara::MainWindow>(session, canvas, [] { QApplication::quit(); });
        dialogs.setParent(mainWindow.get());
        progress = std::make_unique<glidara::QtProgress>(mainWindow->statusBar());
        // A transfer keeps the window painted and answering, and Esc stops a silent server.
        downloader.setPump([&progress] {
            QCoreApplication::processEvents();
            return !progress->cancelRequested();
        });
        session.setNetwork(downloader, *progress);
        session.setBeeper([] { QApplication::beep(); });
        session.setTimerRestart([&mainWindow] { mainWindow->restartMinuteTimer(); });
        return mainWindow.get();
    });
    QObject::connect(&splash, &glidara::SplashWindow::startFailed, &app,
                     [] { QApplication::exit(0); });
    splash.show();
    return QApplication::exec();
}
