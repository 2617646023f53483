/*
 * Separates the --home option from a command's other arguments and returns the folder it names,
 * else the default program folder.
 */
#include "cli/MapsCommands.h"

#include "common/ProgramFolder.h"

namespace glidara::cli {

std::filesystem::path programFolderFromArguments(const std::vector<std::string>& args,
                                                 std::vector<std::string>& rest) {
    rest.clear();
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--home") {
            // Skips the folder after "--home" as well; "--home=DIR" is a single argument and is
            // dropped on its own.
            ++i;
        } else if (!args[i].starts_with("--home=")) {
            rest.push_back(args[i]);
        }
    }
    return homeFromArguments(args).value_or(defaultProgramFolder());
}

}  // namespace glidara::cli
