#pragma once

#include <QObject>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "FixtureFolder.h"
#include "TempFolder.h"
#include "app/Session.h"
#include "common/Clock.h"
#include "common/ScriptedDialogs.h"
#include "display/qt/QImageCanvas.h"
#include "ui/MainWindow.h"

namespace glidara::test {

// The base of window tests that look at the sample map with the fixture day: the program folder,
// the scripted dialogs, noon of the fixture day, the canvas, the session and the main window.
class FixtureWindowTest : public QObject {
  protected:
    // Loads the session (declining the offer to fetch) and shows and activates the main window
    // over it; `prepare` adds to the program folder before the session loads it. False when a
    // step failed.
    bool openFixtureWindow(const std::function<void(const std::filesystem::path&)>& prepare = {}) {
        dir_ = std::make_unique<TempFolder>();
        dialogs_ = std::make_unique<ScriptedDialogs>();
        clock_ = std::make_unique<FixedClock>(DateTime{2026, 7, 4, 12, 0, 0});
        canvas_ = std::make_unique<QImageCanvas>();
        if (!prepareFixtureFolder(dir_->path())) {
            return false;
        }
        if (prepare) {
            prepare(dir_->path());
        }
        session_ = std::make_unique<Session>(dir_->path(), *dialogs_, *clock_, *canvas_);
        dialogs_->answerYesNo(false);  // no fetch now
        if (session_->load() != Session::Outcome::Running) {
            return false;
        }
        window_ = std::make_unique<MainWindow>(*session_, *canvas_, [] {});
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_.get())) {
            return false;
        }
        session_->activate();
        return true;
    }

    // Closes in the reverse order of opening: the window and the session refer to the rest.
    void closeFixtureWindow() {
        window_.reset();
        session_.reset();
        canvas_.reset();
        clock_.reset();
        dialogs_.reset();
        dir_.reset();
    }

    std::unique_ptr<TempFolder> dir_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<FixedClock> clock_;
    std::unique_ptr<QImageCanvas> canvas_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace glidara::test
