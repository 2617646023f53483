#include "ui/Program.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <memory>

#include "app/SampleMap.h"
#include "app/Session.h"
#include "common/Clock.h"
#include "common/ProgramFolder.h"
#include "display/qt/QImageCanvas.h"
#include "retrieval/CurlMultiDownloader.h"
#include "ui/MainWindow.h"
#include "ui/MapView.h"
#include "ui/QtBrowser.h"
#include "ui/QtDialogs.h"
#include "ui/QtProgress.h"
#include "ui/QtText.h"
#include "ui/SplashWindow.h"
#include "ui/ToolkitSettings.h"

namespace glidara {

namespace {

// Tells once that the map area has painted a plotted map, after the paint.
class FirstPlotWatch : public QObject {
  public:
    FirstPlotWatch(Session& session, std::function<void()> shown, QObject* parent)
        : QObject(parent), session_(session), shown_(std::move(shown)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && shown_ && session_.scene().plottedParameter() != 0) {
            QTimer::singleShot(0, this, [shown = std::exchange(shown_, nullptr)] { shown(); });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    Session& session_;
    std::function<void()> shown_;
};

}  // namespace

int runProgram(const std::filesystem::path& deliveredData, const ProgramHooks& hooks) {
    std::vector<std::string> args;
    for (const QString& arg : QApplication::arguments()) {
        args.push_back(arg.toStdString());
    }
    const auto folder = homeFromArguments(args).value_or(defaultProgramFolder());
    const Status prepared = prepareAsFirstStart(folder, deliveredData);
    if (!prepared.ok()) {
        QMessageBox::critical(nullptr, "Glidara", qs(prepared.message()));
        return 1;
    }
    keepToolkitSettingsIn(folder);

    SystemClock clock;
    QtDialogs windowDialogs;
    Dialogs& dialogs = hooks.dialogs != nullptr ? *hooks.dialogs : windowDialogs;
    QImageCanvas canvas;
    // The session keeps references to the downloader and the progress, so both are made
    // before it and go after it. The progress reports on the main window's status bar and is
    // made with the window; it outlives the window, whose status bar it no longer touches then.
    CurlMultiDownloader downloader;
    QtBrowser browser;
    std::unique_ptr<QtProgress> progress;
    Session session(folder, dialogs, clock, canvas);
    session.setBrowser(&browser);
    std::unique_ptr<MainWindow> mainWindow;

    SplashWindow splash([&]() -> QWidget* {
        if (session.load() == Session::Outcome::End) {
            return nullptr;
        }
        mainWindow = std::make_unique<MainWindow>(session, canvas, [] { QApplication::quit(); });
        windowDialogs.setParent(mainWindow.get());
        progress = std::make_unique<QtProgress>(mainWindow->statusBar());
        // A transfer keeps the window painted and answering, and Esc stops a silent server.
        downloader.setPump([&progress] {
            QCoreApplication::processEvents();
            return !progress->cancelRequested();
        });
        session.setNetwork(downloader, *progress);
        session.setBeeper([] { QApplication::beep(); });
        session.setTimerRestart([&mainWindow] { mainWindow->restartMinuteTimer(); });
        if (hooks.firstPlotShown) {
            if (auto* map = mainWindow->findChild<MapView*>()) {
                map->installEventFilter(
                    new FirstPlotWatch(session, hooks.firstPlotShown, mainWindow.get()));
            }
        }
        return mainWindow.get();
    });
    QObject::connect(&splash, &SplashWindow::startFailed, qApp, [] { QApplication::exit(0); });
    splash.show();
    return QApplication::exec();
}

}  // namespace glidara
