/*
 * Extracts a zip archive into a folder and prints the names of the extracted files as JSON. Exit 2
 * is for wrong arguments, 1 for an extraction failure and 0 otherwise.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "archive/ZipExtractor.h"
#include "cli/Command.h"
#include "cli/JsonText.h"

namespace glidara::cli {

int runUnzip(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) {
        err << "usage: glidara-cli unzip ARCHIVE DIR\n";
        return 2;
    }
    // The archive and the folder are set on the extractor before extractAll is called.
    ZipExtractor unzip;
    unzip.ZipFile = args[0];
    unzip.UnzipFolder = args[1];
    const Status status = unzip.extractAll();
    if (!status.ok()) {
        err << status.message() << "\n";
        return 1;
    }
    nlohmann::ordered_json result;
    result["files"] = unzip.extractedFiles();
    out << jsonText(result, -1) << "\n";
    return 0;
}

}  // namespace glidara::cli
