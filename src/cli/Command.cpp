#include "cli/Command.h"

#include <algorithm>

#include "app/SampleMap.h"
#include "common/ProgramFolder.h"

namespace glidara::cli {

const std::vector<Command>& commands() {
    // Each subcommand lives in a file of its own and adds one line here.
    static const std::vector<Command> table = {
        {"parse", "parse FILE        the header and values of a provider field file", &runParse},
        {"store", "store FILE        the records and values of a day store", &runStore},
        {"unzip", "unzip ARCHIVE DIR extract a zip archive as a download is", &runUnzip},
        {"render",
         "render --home DIR --map NAME --date yymmdd --param N --time HH --out FILE "
         "[--task TASK]",
         &runRender, true},
        {"turnpoints", "turnpoints --home DIR --map NAME  the turnpoints of a map's .dat file",
         &runTurnpoints, true},
        {"task",
         "task --home DIR --map NAME TASK  a task checked and measured on a map's turnpoints",
         &runTask, true},
        {"fetch",
         "fetch --home DIR --map NAME [--date today|yesterday] [--wait SECONDS]  fetch what is "
         "due, "
         "quietly",
         &runFetch, true},
        {"make-grid", "make-grid [--home DIR]  build RUC20.bin from its two text tables",
         &runMakeGrid, true},
        {"elev", "elev X1 X2 Y1 Y2 [--home DIR]  terrain text files of a model grid window",
         &runElev, true},
        {"sounding-url",
         "sounding-url --home DIR --map NAME --lat DEG --lon DEG [--date yymmdd] [--time LABEL] "
         "[--day]  the sounding page address of a point",
         &runSoundingUrl, true},
        {"new-map",
         "new-map --home DIR --name NAME --picture FILE --top-left X,Y,LAT,LON "
         "--bottom-right X,Y,LAT,LON --circle KM --region CODE [--overwrite]  a new map",
         &runNewMap, true},
        {"snapshot",
         "snapshot save|list|restore --home DIR --map NAME --date yymmdd [--file NAME]  "
         "snapshots of a day store",
         &runSnapshot, true},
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
            if (std::any_of(args.begin() + 1, args.end(), asksForHelp)) {
                out << "usage: glidara-cli " << command.usage << "\n";
                return 0;
            }
            if (command.home) {
                const auto folder = homeFromArguments(args).value_or(defaultProgramFolder());
                if (const Status prepared = prepareAsFirstStart(folder, GLIDARA_DATA_DIR);
                    !prepared.ok()) {
                    err << prepared.message() << '\n';
                    return 1;
                }
            }
            return command.run({args.begin() + 1, args.end()}, out, err);
        }
        err << "glidara-cli: unknown command \"" << args.front() << "\"\n";
    }
    printUsage(err);
    return 2;
}

}  // namespace glidara::cli
