#include "cli/Arguments.h"

#include <algorithm>

#include "common/ProgramFolder.h"

namespace glidara::cli {

std::filesystem::path programFolderFromArguments(const std::vector<std::string>& args,
                                                 std::vector<std::string>& rest) {
    rest.clear();
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--home") {
            ++i;
        } else if (!args[i].starts_with("--home=")) {
            rest.push_back(args[i]);
        }
    }
    return homeFromArguments(args).value_or(defaultProgramFolder());
}

std::optional<std::string> optionValue(const std::vector<std::string>& args,
                                       std::string_view option) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == option) {
            return args[i + 1];
        }
    }
    return std::nullopt;
}

bool hasSwitch(const std::vector<std::string>& args, std::string_view option) {
    return std::find(args.begin(), args.end(), option) != args.end();
}

}  // namespace glidara::cli
