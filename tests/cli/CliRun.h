#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/Command.h"

namespace glidara::cli {

// What one glidara-cli command printed and returned, run in this process.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

inline CliRun run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = runCli(args, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace glidara::cli
