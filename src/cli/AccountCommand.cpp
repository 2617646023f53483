#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/SettingsFile.h"
#include "cli/Command.h"
#include "cli/JsonText.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "common/ProgramFolder.h"
#include "common/TextFile.h"
#include "retrieval/ProviderRequest.h"

namespace glidara::cli {

namespace {

constexpr const char* kUsage =
    "usage: glidara-cli account --home DIR [--user NAME] [--password-file FILE|-] "
    "[--server URL]\n";

// Settings questions have no one to answer them here: they stay unanswered, and what would be
// shown goes to the error stream.
class UnattendedDialogs : public Dialogs {
  public:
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

// The first line of a file, or of standard input for "-": a password never goes on the
// command line, where every user of the machine can read it.
std::optional<std::string> firstLineOf(const std::string& file) {
    std::string line;
    if (file == "-") {
        if (!std::getline(std::cin, line)) {
            return std::nullopt;
        }
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in || !std::getline(in, line)) {
            return std::nullopt;
        }
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

}  // namespace

int runAccount(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::map<std::string, std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        const bool known = option == "--home" || option == "--user" ||
                           option == "--password-file" || option == "--server";
        if (!known || i + 1 == args.size() || given.count(option) != 0) {
            err << kUsage;
            return 2;
        }
        given[option] = args[++i];
    }
    const auto home = homeFromArguments(args).value_or(defaultProgramFolder());
    auto valueOf = [&](const char* option) -> std::optional<std::string> {
        const auto it = given.find(option);
        return it == given.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    const std::optional<std::string> user = valueOf("--user");
    std::optional<std::string> password;
    if (const auto file = valueOf("--password-file")) {
        password = firstLineOf(*file);
        if (!password) {
            err << "The password could not be read from \"" << *file << "\".\n";
            return 1;
        }
    }

    Settings settings;
    if (user || password) {
        UnattendedDialogs dialogs(err);
        SystemClock clock;
        if (loadSettings(home, settings, dialogs, clock) == LoadSettingsResult::NoMap) {
            return 1;
        }
        if (const Status set = setAccount(home, settings, user, password); !set.ok()) {
            err << set.message() << '\n';
            return 1;
        }
    } else if (const auto lines = readTextLines(findNoCase(home, kSettingsFileName))) {
        for (const std::string& line : *lines) {
            applySettingsLine(settings, line);
        }
    }
    if (const auto server = valueOf("--server")) {
        if (const Status written = writeProviderAddress(home, *server); !written.ok()) {
            err << written.message() << '\n';
            return 1;
        }
    }

    const Result<std::string> server = readProviderAddress(home);
    nlohmann::ordered_json result;
    result["user"] = settings.userid;
    result["passwordSet"] = !settings.password.empty();
    result["server"] = server.ok() ? nlohmann::ordered_json(*server) : nullptr;
    out << jsonText(result) << '\n';
    return 0;
}

}  // namespace glidara::cli
