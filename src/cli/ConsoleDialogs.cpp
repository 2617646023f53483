/*
 * Echoes each question to the error stream and answers as if nobody were there: a text question is
 * cancelled and a yes/no question gets No, whatever its default.
 */
#include "cli/ConsoleDialogs.h"

namespace glidara::cli {

std::optional<std::string> ConsoleDialogs::ask(const std::string& prompt, const std::string&,
                                               const std::string&) {
    err_ << prompt << " (no answer: cancelled)\n";
    return std::nullopt;
}

bool ConsoleDialogs::askYesNo(const std::string& text, bool) {
    err_ << text << " (no answer: No)\n";
    return false;
}

}  // namespace glidara::cli
