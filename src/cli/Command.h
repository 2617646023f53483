#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace glidara::cli {

// How a subcommand uses the program folder given with --home. A command that may write there
// finds a new folder prepared as the window's first start leaves it; a command that only reads
// never writes a file, so it refuses a folder that has not been set up instead of filling it.
enum class Home { None, Reads, Writes };

// One subcommand of glidara-cli. `run` gets the arguments after the command name, prints its
// result (JSON) to `out` and problems to `err`, and returns the exit status. `home` tells how
// it uses the program folder with the arguments it was given.
struct Command {
    std::string_view name;
    std::string_view usage;
    int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    Home (*home)(const std::vector<std::string>& args) = nullptr;
};

// The exit status of a command that found the program folder held by another (a retrieval,
// an import, a restore) for its whole wait: cron may simply try again later.
inline constexpr int kBusyStatus = 3;

// Every subcommand, in the order the usage text lists them.
const std::vector<Command>& commands();

// The subcommands, one file each.
int runParse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runStore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runUnzip(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runMakeGrid(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runElevation(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runFetch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runPublish(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runSoundingUrl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runTurnpoints(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runTask(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runNewMap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runSnapshot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runRoute(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runAccount(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Runs glidara-cli with its arguments (without the program name).
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace glidara::cli
