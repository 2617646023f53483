#include "cli/Command.h"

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
         &runRender},
        {"turnpoints", "turnpoints --home DIR --map NAME  the turnpoints of a map's .dat file",
         &runTurnpoints},
        {"task",
         "task --home DIR --map NAME TASK  a task checked and measured on a map's turnpoints",
         &runTask},
        {"fetch",
         "fetch --home DIR --map NAME [--date today|yesterday] [--wait SECONDS]  fetch what is "
         "due, "
         "quietly",
         &runFetch},
        {"make-grid", "make-grid [--home DIR]  build RUC20.bin from its two text tables",
         &runMakeGrid},
        {"elev", "elev X1 X2 Y1 Y2 [--home DIR]  terrain text files of a model grid window",
         &runElev},
        {"sounding-url",
         "sounding-url --home DIR --map NAME --lat DEG --lon DEG [--date yymmdd] [--time LABEL] "
         "[--day]  the sounding page address of a point",
         &runSoundingUrl},
        {"new-map",
         "new-map --home DIR --name NAME --picture FILE --top-left X,Y,LAT,LON "
         "--bottom-right X,Y,LAT,LON --circle KM --region CODE [--overwrite]  a new map",
         &runNewMap},
        {"snapshot",
         "snapshot save|list|restore --home DIR --map NAME --date yymmdd [--file NAME]  "
         "snapshots of a day store",
         &runSnapshot},
        {"import",
         "import --home DIR [--include-subs] [--year YYYY] [--month M --day D --weekday Ddd] "
         "[--zulu-offset H] FOLDER  forecast files kept on disk into the day stores",
         &runImport},
    };
    return table;
}

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        for (const Command& command : commands()) {
            if (args.front() == command.name) {
                return command.run({args.begin() + 1, args.end()}, out, err);
            }
        }
        err << "glidara-cli: unknown command \"" << args.front() << "\"\n";
    }
    err << "usage:\n";
    for (const Command& command : commands()) {
        err << "  glidara-cli " << command.usage << "\n";
    }
    return 2;
}

}  // namespace glidara::cli
