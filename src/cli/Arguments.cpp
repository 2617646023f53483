/*
 * Helpers that find options in a command's argument list and turn their text into typed values (a
 * wait in seconds, a yymmdd date, a units preset). They give nothing when the text is malformed,
 * so the caller can answer with the usage.
 */
#include "cli/Arguments.h"

#include <algorithm>

#include "app/SettingsFile.h"
#include "common/ProgramFolder.h"

namespace glidara::cli {

std::filesystem::path programFolderFromArguments(const std::vector<std::string>& args,
                                                 std::vector<std::string>& rest) {
    // `rest` loses "--home", the value after it, and any "--home=..." form; the folder itself
    // comes from homeFromArguments.
    rest.clear();
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--home") {
            // Skips the value. A trailing "--home" with no value just ends the loop.
            ++i;
        } else if (!args[i].starts_with("--home=")) {
            rest.push_back(args[i]);
        }
    }
    return homeFromArguments(args).value_or(defaultProgramFolder());
}

std::optional<std::string> optionValue(const std::vector<std::string>& args,
                                       std::string_view option) {
    // The first occurrence wins. An option given last, with no value after it, counts as not
    // given.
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

std::optional<std::chrono::seconds> waitArgument(const std::vector<std::string>& args,
                                                 std::chrono::seconds fallback) {
    const std::optional<std::string> text = optionValue(args, "--wait");
    if (!text) {
        return fallback;
    }
    // At most five digits, so stol cannot overflow. "99999" is still refused as more than a day,
    // and "0" means no wait.
    if (text->empty() || text->size() > 5 ||
        text->find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const long seconds = std::stol(*text);
    return seconds <= 86400 ? std::optional(std::chrono::seconds(seconds)) : std::nullopt;
}

std::optional<DateTime> dateArgument(const std::string& text) {
    if (text.size() != 6 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    DateTime date;
    // The two-digit year is read as 20yy. "240229" survives the round trip as 29 February 2024;
    // "230229" comes back as 1 March and is refused.
    date.year = 2000 + std::stoi(text.substr(0, 2));
    date.month = std::stoi(text.substr(2, 2));
    date.day = std::stoi(text.substr(4, 2));
    if (date.month < 1 || date.month > 12 || date.day < 1) {
        return std::nullopt;
    }
    // A day past the month's end comes back as a day of the next month.
    const DateTime back = DateTime::fromSerialSeconds(date.serialSeconds());
    if (back.month != date.month || back.day != date.day) {
        return std::nullopt;
    }
    return date;
}

std::optional<Units> unitsArgument(const std::vector<std::string>& args,
                                   const std::filesystem::path& home) {
    const auto named = optionValue(args, "--units");
    if (!named) {
        // With no "--units" option the folder's own setting is used; a name that is not a known
        // preset gives nothing.
        return readUnitsSetting(home);
    }
    const auto preset = presetFromOptionName(*named);
    if (!preset) {
        return std::nullopt;
    }
    return unitsOf(*preset);
}

}  // namespace glidara::cli
