/*
 * Holds the map menu's tools that act on the program folder: building the grid table, writing
 * terrain files for a block of the grid, and choosing where the shown picture is saved. All three
 * share the program folder, the model grid and the dialogs given at construction. Each asks the
 * user through the dialogs before touching any file, and stops when an answer is cancelled or
 * empty. choosePrintFile uses keptByProgram so that a saved picture never lands on one of the
 * program's own data files.
 */
#include "app/MapTools.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "common/Text.h"
#include "maps/GridBuilder.h"
#include "maps/ModelGrid.h"

namespace glidara {

namespace fs = std::filesystem;

namespace {

// Whether `file` is one the program keeps its data in: anything in the program folder or below
// it whose kind the program reads (a map's picture, definition, check marks, scales, turnpoints
// and view, the grid table, settings, day stores and notes, the text files), not a picture the
// save command wrote before.
bool keptByProgram(const fs::path& folder, const fs::path& file) {
    // Errors are collected here rather than thrown; weakly_canonical also resolves a path whose
    // file does not exist yet, such as a new save name.
    std::error_code error;
    const fs::path base = fs::weakly_canonical(folder, error);
    const fs::path target = fs::weakly_canonical(file, error);
    // Compares path elements, not characters: base /prog with /prog/maps/a.ini runs out of base
    // elements, so the file is inside; with /program/x, "prog" and "program" differ, so it is
    // outside.
    const auto [end, at] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    if (end != base.end()) {
        return false;  // outside the program folder
    }
    // Lowercased so ".BMP" or ".Ini" match the same as ".bmp" or ".ini".
    const std::string extension = toLower(target.extension().string());
    // A .bmp without a definition beside it is not kept, so an earlier Print.bmp can be saved over
    // again.
    if (extension == ".bmp") {
        // A map's picture has its definition beside it.
        return existsNoCase(target.parent_path(), target.stem().string() + ".ini") ||
               existsNoCase(target.parent_path(), target.stem().string() + ".mds");
    }
    // Every other listed kind is kept wherever it lies in the folder, whether or not it belongs to
    // a map.
    for (const char* kept :
         {".ini", ".bin", ".sca", ".dat", ".view", ".mds", ".blp", ".rtf", ".txt", ".lock"}) {
        if (extension == kept) {
            return true;
        }
    }
    return false;
}

// A list of names, one an indented line.
std::string indentedLines(const std::vector<std::string>& names) {
    std::string lines;
    for (const std::string& name : names) {
        // Each name starts its own line with four spaces; an empty list gives an empty string.
        lines += "\n    " + name;
    }
    return lines;
}

}  // namespace

MapTools::MapTools(fs::path programFolder, ModelGrid& grid, Dialogs& dialogs)
    : folder_(std::move(programFolder)), grid_(grid), dialogs_(dialogs) {}

std::optional<Status> MapTools::makeGridTable(Progress& progress) {
    const std::string needs =
        "Make RUC Binary builds the model grid table \"RUC20.bin\" from "
        "these files, which must be in the program folder \"" +
        folder_.string() + "\":" + indentedLines(gridBuilderInputs());
    // Missing inputs are checked before the user is asked, so the question is only put when a
    // build can run.
    const std::vector<std::string> missing = missingGridBuilderInputs(folder_);
    if (!missing.empty()) {
        dialogs_.message(needs +
                         "\n\nThese are not there, so nothing was built:" + indentedLines(missing));
        return std::nullopt;
    }
    if (!dialogs_.askYesNo(needs + "\n\nBuilding takes a while and replaces \"RUC20.bin\". "
                                   "Build it now?",
                           true)) {
        return std::nullopt;
    }
    // Only a build that was attempted gives a Status; every earlier exit gives nullopt.
    return buildGridTable(folder_, grid_, progress);
}

void MapTools::writeTerrainFiles() {
    const std::string columns = " (1 to " + std::to_string(kGridColumns) + ")";
    const std::string rows = " (1 to " + std::to_string(kGridRows) + ")";
    const std::optional<int> xFrom =
        askBlockBound("First model column (X) of the block" + columns, "2", 1, kGridColumns);
    if (!xFrom) {
        return;
    }
    // The first column is this bound's low end, so the last column is never before the first; the
    // rows work the same way.
    const std::optional<int> xTo =
        askBlockBound("Last model column (X) of the block" + columns, "300", *xFrom, kGridColumns);
    if (!xTo) {
        return;
    }
    const std::optional<int> yFrom =
        askBlockBound("First model row (Y) of the block" + rows, "2", 1, kGridRows);
    if (!yFrom) {
        return;
    }
    const std::optional<int> yTo =
        askBlockBound("Last model row (Y) of the block" + rows, "224", *yFrom, kGridRows);
    if (!yTo) {
        return;
    }
    std::vector<std::string> written;
    // A cancel at any of the four prompts has already returned, so the files are only written with
    // all four bounds.
    report(dialogs_, writeElevationFiles(folder_, grid_, {*xFrom, *xTo, *yFrom, *yTo}, written));
}

std::optional<int> MapTools::askBlockBound(const std::string& prompt,
                                           const std::string& defaultAnswer, int low, int high) {
    // A bound out of range or unreadable shows its message and asks again; only an empty or
    // cancelled answer ends the loop.
    for (;;) {
        const auto answer = dialogs_.ask(prompt, defaultAnswer, "Tarvels Elev");
        if (!answer || trim(*answer).empty()) {
            return std::nullopt;
        }
        const Result<int> bound = readBlockBound(*answer, low, high);
        if (bound.ok()) {
            return *bound;
        }
        dialogs_.message(bound.status().message());
    }
}

std::optional<fs::path> MapTools::choosePrintFile() {
    const auto chosen =
        dialogs_.askSaveFile("Save Current display to a BMP file", (folder_ / "Print.bmp").string(),
                             "Bitmaps (*.bmp);;PNG pictures (*.png)");
    // An answer of only blanks counts as a cancel.
    if (!chosen || trim(*chosen).empty()) {
        return std::nullopt;
    }
    fs::path file(*chosen);
    // A bare name goes into the program folder, like every file of the program.
    if (file.is_relative()) {
        file = folder_ / file;
    }
    if (keptByProgram(folder_, file)) {
        dialogs_.message("\"" + file.filename().string() +
                         "\" holds the program's own data and is not replaced by a saved "
                         "picture.  Please choose another name, such as Print.bmp.");
        return std::nullopt;
    }
    return file;
}

}  // namespace glidara
