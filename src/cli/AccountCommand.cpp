/*
 * Runs the "account" command, which sets a program folder's provider user, password and server
 * address, or only shows them. runAccount parses its own options and checkedChange reads the
 * password and validates every value before the folder lock is taken. writeChange then loads the
 * settings, applies the change and replaces the settings file and the provider file in one step.
 * With nothing to change no lock is taken and the settings file is only read. Either way the
 * result is printed as JSON: the user, whether a password is set, and the server address.
 */
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/SettingsFile.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JsonText.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "common/FileSet.h"
#include "common/FolderLock.h"
#include "common/ProgramFolder.h"
#include "common/TextFile.h"
#include "retrieval/ProviderRequest.h"
#include "retrieval/Retrieval.h"

namespace glidara::cli {

namespace {

constexpr const char* kUsage =
    "usage: glidara-cli account --home DIR [--user NAME] [--password-file FILE|-] "
    "[--server URL] [--wait SECONDS]\n";

// A password file holds one short line; anything larger is not a password file.
constexpr std::size_t kLargestPasswordFile = 4096;

// Settings questions have no one to answer them here: they stay unanswered, and what would be
// shown goes to the error stream.
class UnattendedDialogs : public Dialogs {
  public:
    // Messages go to the error stream, questions come back unanswered, and yes/no questions come
    // back as no.
    explicit UnattendedDialogs(std::ostream& err) : err_(err) {}
    void message(const std::string& text) override { err_ << text << '\n'; }
    std::optional<std::string> ask(const std::string&, const std::string&,
                                   const std::string&) override {
        return std::nullopt;
    }
    bool askYesNo(const std::string&, bool) override { return false; }

  private:
    std::ostream& err_;
};

// The first line of a password file, or of standard input for "-": a password never goes on
// the command line, where every user of the machine can read it. Only a regular file is read
// (a pipe or device is refused without waiting on it), and never more than a few kilobytes.
Result<std::string> firstLineOf(const std::string& file) {
    std::string bytes;
    if (file == "-") {
        // Reads at most one byte past the limit, so longer input is detected without consuming all
        // of it: 4097 bytes read means the password is refused. gcount is what actually arrived
        // before end of input.
        bytes.resize(kLargestPasswordFile + 1);
        std::cin.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(std::cin.gcount()));
        if (bytes.size() > kLargestPasswordFile) {
            return Status::refused("The password given on standard input is longer than " +
                                   std::to_string(kLargestPasswordFile) + " bytes.");
        }
    } else {
        Result<std::string> read = readFile(file, kLargestPasswordFile);
        if (!read.ok()) {
            return read.status();
        }
        bytes = std::move(*read);
    }
    // Without a newline, find gives npos and the whole text is kept; "secret\r\nmore" becomes
    // "secret" once the carriage return is dropped.
    std::string line = bytes.substr(0, bytes.find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

// The account's new values, every one checked before anything is written.
struct AccountChange {
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<std::string> server;  // as it is kept
};

Result<AccountChange> checkedChange(const std::optional<std::string>& user,
                                    const std::optional<std::string>& passwordFile,
                                    const std::optional<std::string>& server) {
    AccountChange change;
    change.user = user;
    if (passwordFile) {
        Result<std::string> password = firstLineOf(*passwordFile);
        if (!password.ok()) {
            // The kind of the failure is kept; only the file name is added to its message.
            return password.status().withMessage("The password could not be read from \"" +
                                                 *passwordFile +
                                                 "\": " + password.status().message());
        }
        change.password = std::move(*password);
    }
    // The account's own checks: empty values, line breaks, NUL and the comment mark refused.
    if (const Result<Settings> checked = withAccount(Settings{}, change.user, change.password);
        !checked.ok()) {
        return checked.status();
    }
    if (server) {
        // The address is stored in the form checkProviderAddress returns, not as typed.
        const Result<std::string> address = checkProviderAddress(*server);
        if (!address.ok()) {
            return address.status();
        }
        change.server = *address;
    }
    return change;
}

// Writes the change as one step: "program.ini" and "Provider.txt" both, or neither.
Status writeChange(const std::filesystem::path& home, const AccountChange& change,
                   Settings& settings, std::ostream& err) {
    UnattendedDialogs dialogs(err);
    SystemClock clock;
    // Settings questions cannot be answered here. A folder with no map stops the change before any
    // file is touched.
    if (loadSettings(home, settings, dialogs, clock) == LoadSettingsResult::NoMap) {
        return Status::notFound("The program folder \"" + home.string() + "\" holds no map.");
    }
    const Result<Settings> changed = withAccount(settings, change.user, change.password);
    if (!changed.ok()) {
        return changed.status();
    }
    std::vector<FileReplacement> files;
    // The settings file is rewritten only when the user or password changes; a server-only change
    // leaves it alone.
    if (change.user || change.password) {
        // findNoCase keeps the spelling the existing file already has. Owner-only access because
        // the file carries the account.
        files.push_back({findNoCase(home, kSettingsFileName).filename().string(),
                         joinCrlf(formatSettings(*changed)), FileAccess::OwnerOnly});
    }
    if (change.server) {
        files.push_back({findNoCase(home, kProviderFile).filename().string(),
                         *change.server + "\r\n", FileAccess::Normal});
    }
    // Nothing in `settings` changes until both files are in place.
    if (const Status written = replaceFilesTogether(home, kAccountChange, files); !written.ok()) {
        return written;
    }
    // The caller prints from `settings`, so the output shows what was actually written.
    settings = *changed;
    return Status::success();
}

}  // namespace

int runAccount(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::map<std::string, std::string> given;
    // Every argument must be a known option followed by a value and must appear only once. "--user
    // a --user b", a bare word or "--home=DIR" gives the usage and exit code 2.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        const bool known = option == "--home" || option == "--user" ||
                           option == "--password-file" || option == "--server" ||
                           option == "--wait";
        if (!known || i + 1 == args.size() || given.count(option) != 0) {
            err << kUsage;
            return 2;
        }
        // ++i consumes the value, so a value that looks like an option is not read as one.
        given[option] = args[++i];
    }
    // Parsed again from the raw arguments; a value that is not a whole number of seconds up to a
    // day gives the usage.
    const std::optional<std::chrono::seconds> wait =
        waitArgument(args, Retrieval::kDefaultLockWait);
    if (!wait) {
        err << kUsage;
        return 2;
    }
    const auto home = homeFromArguments(args).value_or(defaultProgramFolder());
    auto valueOf = [&](const char* option) -> std::optional<std::string> {
        const auto it = given.find(option);
        return it == given.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    const Result<AccountChange> change =
        checkedChange(valueOf("--user"), valueOf("--password-file"), valueOf("--server"));
    if (!change.ok()) {
        err << change.status().message() << '\n';
        return 1;
    }

    Settings settings;
    // The lock is taken only for a write, waiting up to `wait`. It lives only until the end of
    // this block.
    if (change->user || change->password || change->server) {
        const Result<FolderLock> lock = FolderLock::acquire(home, *wait);
        if (!lock.ok()) {
            err << lock.status().message() << '\n';
            // Refused from acquire becomes kBusyStatus, so a caller can tell a busy folder apart
            // from other failures, which give 1.
            return lock.status().kind() == StatusKind::Refused ? kBusyStatus : 1;
        }
        if (const Status written = writeChange(home, *change, settings, err); !written.ok()) {
            err << written.message() << '\n';
            return 1;
        }
    } else if (const auto lines = readTextLines(findNoCase(home, kSettingsFileName))) {
        for (const std::string& line : *lines) {
            applySettingsLine(settings, line);
        }
    }

    // Read from disk on both paths; an address that cannot be read prints as null.
    const Result<std::string> server = readProviderAddress(home);
    nlohmann::ordered_json result;
    result["user"] = settings.userid;
    // Only whether a password is set is printed, never the password itself.
    result["passwordSet"] = !settings.password.empty();
    result["server"] = server.ok() ? nlohmann::ordered_json(*server) : nullptr;
    out << jsonText(result) << '\n';
    return 0;
}

}  // namespace glidara::cli
