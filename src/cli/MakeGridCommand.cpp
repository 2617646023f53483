/*
 * Runs make-grid: builds the model grid table in the program folder and prints the table's path
 * and the fixed byte count as JSON. Any argument besides --home is a usage error (status 2). A
 * failed load or build prints its message and gives 1.
 */
#include <nlohmann/json.hpp>

#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JsonText.h"
#include "common/FileLookup.h"
#include "common/ProgramFolder.h"
#include "common/Progress.h"
#include "maps/GridBuilder.h"
#include "maps/ModelGrid.h"

namespace glidara::cli {

int runMakeGrid(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest;
    const std::filesystem::path folder = programFolderFromArguments(args, rest);
    if (!rest.empty()) {
        err << "usage: glidara-cli make-grid [--home DIR]\n";
        return 2;
    }
    // A table built before keeps the elevation spread of its outermost rows and columns.
    ModelGrid grid;
    const std::filesystem::path table = findNoCase(folder, "RUC20.bin");
    // Without a table the grid starts empty; a table that exists but cannot be loaded stops the
    // command rather than being built over.
    if (std::filesystem::exists(table)) {
        const Status loaded = loadGridTable(table, grid);
        if (!loaded.ok()) {
            err << loaded.message() << "\n";
            return 1;
        }
    }
    NullProgress progress;
    const Status status = buildGridTable(folder, grid, progress);
    if (!status.ok()) {
        err << status.message() << "\n";
        return 1;
    }
    out << jsonText(nlohmann::json{{"table", table.string()}, {"bytes", kGridByteCount}}) << "\n";
    return 0;
}

}  // namespace glidara::cli
