#pragma once

#include <optional>
#include <string>

#include "common/Result.h"
#include "common/Status.h"

namespace glidara {

// How the core talks to the user: messages, one-line prompts and yes/no questions. The shell
// shows real dialogs; tests replay scripted answers and check every text shown.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    virtual void message(const std::string& text) = 0;

    // A one-line prompt offering `defaultAnswer`. nullopt when the user cancels; an empty
    // answer comes back as an empty string.
    virtual std::optional<std::string> ask(const std::string& prompt,
                                           const std::string& defaultAnswer = {},
                                           const std::string& title = {}) = 0;

    // Like ask, for a secret: the shell hides what is typed. Scripted dialogs treat it as ask.
    virtual std::optional<std::string> askSecret(const std::string& prompt,
                                                 const std::string& defaultAnswer = {},
                                                 const std::string& title = {}) {
        return ask(prompt, defaultAnswer, title);
    }

    // Yes/No question; `defaultNo` makes No the answer that Enter gives.
    virtual bool askYesNo(const std::string& text, bool defaultNo = true) = 0;
    // A file to save to: the shell shows its file chooser starting at `defaultPath` and
    // offering the files of `filter` ("Bitmaps (*.bmp)"). nullopt when the user cancels.
    // Without a chooser it is a one-line prompt with the path as its default answer.
    virtual std::optional<std::string> askSaveFile(const std::string& title,
                                                   const std::string& defaultPath,
                                                   const std::string& filter) {
        static_cast<void>(filter);
        return ask(title, defaultPath, title);
    }
    // A file to read: the shell shows its file chooser starting at `defaultPath` and offering
    // the files of `filter`. nullopt when the user cancels. Without a chooser it is a one-line
    // prompt with the path as its default answer.
    virtual std::optional<std::string> askOpenFile(const std::string& title,
                                                   const std::string& defaultPath,
                                                   const std::string& filter) {
        static_cast<void>(filter);
        return ask(title, defaultPath, title);
    }
    // A folder: the shell shows its folder chooser starting at `defaultPath` (where a new folder
    // can be made). nullopt when the user cancels. Without a chooser it is a one-line prompt.
    virtual std::optional<std::string> askFolder(const std::string& title,
                                                 const std::string& defaultPath) {
        return ask(title, defaultPath, title);
    }
};

// The core returns its failures and warnings; the app and the command line tell the user
// through these. A failure's message is shown and false returned; success shows nothing.
inline bool report(Dialogs& dialogs, const Status& status) {
    if (!status.ok()) {
        dialogs.message(status.message());
    }
    return status.ok();
}

// Each warning in the order it was met.
inline void report(Dialogs& dialogs, const Warnings& warnings) {
    for (const Status& warning : warnings) {
        dialogs.message(warning.message());
    }
}

// The failure, or the warnings of a success. False on failure.
inline bool report(Dialogs& dialogs, const Result<Warnings>& result) {
    if (!result.ok()) {
        return report(dialogs, result.status());
    }
    report(dialogs, *result);
    return true;
}

}  // namespace glidara
