/*
 * Holds the table of subcommands and sends a command line to one of them. runCli answers help
 * requests and matches the first argument to a command name. It then checks the remaining options
 * against those named in that command's usage line, through optionsOf and optionMistake. Next it
 * prepares or checks the program folder as the command's Home function asks, and finally calls the
 * command's run function. Help exits 0, an unknown command or a mistaken option exits 2, an
 * unready folder exits 1, and otherwise the command's own code is returned.
 */
#include "cli/Command.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

#include "app/SampleMap.h"
#include "common/ProgramFolder.h"

namespace glidara::cli {

namespace {

Home reads(const std::vector<std::string>&) {
    return Home::Reads;
}

Home writes(const std::vector<std::string>&) {
    return Home::Writes;
}

// "account" writes only when it is given something to change.
Home accountHome(const std::vector<std::string>& args) {
    // `args` no longer holds the command name. "--wait" or "--home" alone, with nothing to change,
    // only reads.
    for (const char* option : {"--user", "--password-file", "--server"}) {
        if (std::find(args.begin(), args.end(), option) != args.end()) {
            return Home::Writes;
        }
    }
    return Home::Reads;
}

// "task --import" makes the imported task the map's task; measuring and exporting only read.
Home taskHome(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--import") != args.end() ? Home::Writes
                                                                         : Home::Reads;
}

// "snapshot list" only reads; "save" and "restore" write.
Home snapshotHome(const std::vector<std::string>& args) {
    // A bare "snapshot" with no subcommand counts as writing.
    return !args.empty() && args.front() == "list" ? Home::Reads : Home::Writes;
}

}  // namespace

// Built once, on first use. The usage text is also the option grammar: optionsOf reads it, so an
// option must appear in its command's synopsis before runCli accepts it. Entries given only three
// fields leave `home` null, and runCli then does not touch the program folder for them.
const std::vector<Command>& commands() {
    // Each subcommand lives in a file of its own and adds one line here.
    static const std::vector<Command> table = {
        {"parse", "parse FILE        the header and values of a provider field file", &runParse},
        {"store", "store FILE        the records and values of a day store", &runStore},
        {"unzip", "unzip ARCHIVE DIR extract a zip archive as a download is", &runUnzip},
        {"render",
         "render --home DIR --map NAME --date yymmdd --param N --time HH --out FILE "
         "[--task TASK] [--legend] [--units as-delivered|metric|metric-knots]",
         &runRender, &reads},
        {"publish",
         "publish --home DIR --map NAME --date yymmdd --out FOLDER [--params LIST] "
         "[--title TEXT] [--units as-delivered|metric|metric-knots] [--threshold V]  the day as "
         "a static web site",
         &runPublish, &reads},
        {"route",
         "route --home DIR --map NAME --date yymmdd [--task TEXT] [--param N] [--threshold V] "
         "[--out FILE.png] [--units as-delivered|metric|metric-knots]  the forecast along a "
         "task, hour by hour, and its chart",
         &runRoute, &reads},
        {"turnpoints",
         "turnpoints --home DIR --map NAME [--units as-delivered|metric|metric-knots]  the "
         "turnpoints of a map's .dat file, else of its .cup file",
         &runTurnpoints, &reads},
        {"task",
         "task --home DIR --map NAME [--units as-delivered|metric|metric-knots] "
         "[--export FILE.tsk|FILE.cup] [--import FILE.tsk|FILE.cup] [TASK]  a task checked and "
         "measured on a map's turnpoints, written for a flight computer, or read from one's file "
         "and made the map's task",
         &runTask, &taskHome},
        {"fetch",
         "fetch --home DIR --map NAME [--date today|yesterday] [--wait SECONDS]  fetch what is "
         "due, "
         "quietly",
         &runFetch, &writes},
        {"make-grid", "make-grid [--home DIR]  build RUC20.bin from its two text tables",
         &runMakeGrid, &writes},
        {"elev", "elev X1 X2 Y1 Y2 [--home DIR]  terrain text files of a model grid window",
         &runElevation, &writes},
        {"sounding-url",
         "sounding-url --home DIR --map NAME --lat DEG --lon DEG [--date yymmdd] [--time LABEL] "
         "[--day]  the sounding page address of a point",
         &runSoundingUrl, &reads},
        {"new-map",
         "new-map --home DIR --name NAME --picture FILE --top-left X,Y,LAT,LON "
         "--bottom-right X,Y,LAT,LON --circle KM --region CODE [--overwrite] [--wait SECONDS]  a "
         "new map",
         &runNewMap, &writes},
        {"snapshot",
         "snapshot save|list|restore --home DIR --map NAME --date yymmdd [--file NAME] "
         "[--wait SECONDS]  "
         "snapshots of a day store",
         &runSnapshot, &snapshotHome},
        {"import",
         "import --home DIR [--include-subs] [--year YYYY] [--month M --day D --weekday Ddd] "
         "[--zulu-offset H] FOLDER  forecast files kept on disk into the day stores",
         &runImport, &writes},
        {"account",
         "account --home DIR [--user NAME] [--password-file FILE|-] [--server URL] [--wait "
         "SECONDS]  "
         "the provider "
         "account and server address (the password read from a file or standard input)",
         &runAccount, &accountHome},
    };
    return table;
}

namespace {

void printUsage(std::ostream& to) {
    to << "usage:\n";
    for (const Command& command : commands()) {
        to << "  glidara-cli " << command.usage << "\n";
    }
}

bool asksForHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h";
}

// The options a usage line names: "--map NAME" takes a value, "[--legend]" is a switch. The
// description after the two blanks that end the synopsis is not read.
struct Options {
    std::vector<std::string> valued;
    std::vector<std::string> switches;
};

Options optionsOf(std::string_view usage) {
    // Only the synopsis before the first two blanks is read; for "parse FILE        the header..."
    // that leaves "parse FILE".
    usage = usage.substr(0, usage.find("  "));
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < usage.size()) {
        const std::size_t end = std::min(usage.find(' ', start), usage.size());
        if (end > start) {
            words.emplace_back(usage.substr(start, end - start));
        }
        start = end + 1;
    }
    Options options;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string word = words[i];
        // A word closed by "]" is a switch. For "[--task TASK]", "[--task" is not closed and the
        // next word "TASK]" starts with neither "-" nor "[", so --task takes a value. "[--legend]"
        // is closed, so it is a switch.
        const bool closed = word.back() == ']';
        word.erase(0, word.find_first_not_of('['));
        word.erase(word.find_last_not_of(']') + 1);
        // After the brackets are stripped, words such as "FILE" or "save|list|restore" do not
        // start with "--" and name no option.
        if (word.rfind("--", 0) != 0) {
            continue;
        }
        const bool takesValue =
            !closed && i + 1 < words.size() && words[i + 1][0] != '-' && words[i + 1][0] != '[';
        (takesValue ? options.valued : options.switches).push_back(word);
    }
    return options;
}

// A mistyped, repeated or unfinished option: what is wrong with the arguments, if anything.
// Nothing runs with a default in place of what was meant.
std::optional<std::string> optionMistake(const Command& command,
                                         const std::vector<std::string>& args) {
    const Options options = optionsOf(command.usage);
    auto among = [](const std::vector<std::string>& list, const std::string& word) {
        return std::find(list.begin(), list.end(), word) != list.end();
    };
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string option = args[i];
        // Positional words are not checked. A value that follows a valued option is consumed by
        // the ++i below and never reaches this test.
        if (option.rfind("--", 0) != 0) {
            continue;
        }
        // "--home=DIR" counts as --home with its value inline, so giving "--home DIR" as well is
        // reported as twice.
        const bool inlineValue = option.rfind("--home=", 0) == 0;
        if (inlineValue) {
            option = "--home";
        }
        if (among(seen, option)) {
            return "the option " + option + " is given twice";
        }
        seen.push_back(option);
        if (among(options.valued, option)) {
            // ++i consumes the value, even one that starts with "--".
            if (!inlineValue && ++i == args.size()) {
                return "the option " + option + " needs a value";
            }
        } else if (!among(options.switches, option)) {
            return "unknown option " + option;
        }
    }
    return std::nullopt;
}

std::filesystem::path executableFolder() {
    std::error_code error;
    // The program's own path on Linux; when it cannot be read the result is an empty path.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

// A command that writes prepares a new program folder as the window's first start does; one
// that only reads leaves the disk alone and says what is missing.
Status readyHome(Home home, const std::vector<std::string>& args) {
    // Searches the full argument list, the command name included, just as the command itself finds
    // its folder.
    const auto folder = homeFromArguments(args).value_or(defaultProgramFolder());
    if (home == Home::Writes) {
        return prepareAsFirstStart(
            folder,
            deliveredDataFolder(executableFolder(), GLIDARA_DATA_FROM_BIN, GLIDARA_DATA_DIR));
    }
    std::error_code error;
    // A folder that cannot be examined counts as not set up, the same as a missing or empty one.
    if (home == Home::Reads && (!std::filesystem::is_directory(folder, error) ||
                                std::filesystem::is_empty(folder, error))) {
        return Status::notFound("The program folder \"" + folder.string() +
                                "\" has not been set up yet: this command only reads it. Start "
                                "the window with it, or a command that writes, such as fetch.");
    }
    return Status::success();
}

}  // namespace

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Asked for, the usage is the answer and goes to the output; after a mistake it is part of
    // the complaint.
    if (!args.empty() && asksForHelp(args.front())) {
        printUsage(out);
        return 0;
    }
    if (!args.empty()) {
        for (const Command& command : commands()) {
            if (args.front() != command.name) {
                continue;
            }
            // "-h" or "--help" anywhere after the command name wins, even where it stands as an
            // option's value, as in "account --user -h".
            if (std::any_of(args.begin() + 1, args.end(), asksForHelp)) {
                out << "usage: glidara-cli " << command.usage << "\n";
                return 0;
            }
            // The command's Home function and its run function both get the arguments without the
            // command name.
            const std::vector<std::string> rest(args.begin() + 1, args.end());
            if (const auto mistake = optionMistake(command, rest)) {
                err << "glidara-cli " << command.name << ": " << *mistake << "\n"
                    << "usage: glidara-cli " << command.usage << "\n";
                return 2;
            }
            if (command.home != nullptr) {
                if (const Status ready = readyHome(command.home(rest), args); !ready.ok()) {
                    err << ready.message() << '\n';
                    return 1;
                }
            }
            return command.run(rest, out, err);
        }
        // An unknown command, or no arguments at all, ends with the full usage on the error stream
        // and exit code 2.
        err << "glidara-cli: unknown command \"" << args.front() << "\"\n";
    }
    printUsage(err);
    return 2;
}

}  // namespace glidara::cli
