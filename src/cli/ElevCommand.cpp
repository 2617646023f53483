/*
 * Runs the elev subcommand. It reads four whole numbers as a block of model grid columns and rows,
 * loads the grid table from the program folder, and writes that block's elevation files. It then
 * prints the folder and the written file names as JSON. A wrong argument gives status 2; a failed
 * load or write prints the status message and gives 1.
 */
#include <charconv>
#include <nlohmann/json.hpp>

#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JsonText.h"
#include "common/FileLookup.h"
#include "maps/GridBuilder.h"
#include "maps/ModelGrid.h"

namespace glidara::cli {

namespace {

// Accepts the text only when from_chars consumed every character: "12" passes, while "12a" and ""
// fail.
bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

}  // namespace

int runElevation(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest;
    const std::filesystem::path folder = programFolderFromArguments(args, rest);
    GridRange range;
    if (rest.size() != 4 || !parseInt(rest[0], range.xFrom) || !parseInt(rest[1], range.xTo) ||
        !parseInt(rest[2], range.yFrom) || !parseInt(rest[3], range.yTo)) {
        err << "usage: glidara-cli elev X1 X2 Y1 Y2 [--home DIR]\n";
        return 2;
    }
    ModelGrid grid;
    Status status = loadGridTable(findNoCase(folder, "RUC20.bin"), grid);
    std::vector<std::string> written;
    if (status.ok()) {
        status = writeElevationFiles(folder, grid, range, written);
    }
    if (!status.ok()) {
        err << status.message() << "\n";
        return 1;
    }
    out << jsonText(nlohmann::json{{"folder", folder.string()}, {"files", written}}) << "\n";
    return 0;
}

}  // namespace glidara::cli
