#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Clock.h"
#include "display/Units.h"

namespace glidara::cli {

// The program folder named by "--home DIR" among `args` (else the default one); the other
// arguments are left in `rest`.
std::filesystem::path programFolderFromArguments(const std::vector<std::string>& args,
                                                 std::vector<std::string>& rest);

// The value after `option` ("--map NAME"), if the option is given with a value.
std::optional<std::string> optionValue(const std::vector<std::string>& args,
                                       std::string_view option);

// Whether a switch without a value ("--overwrite") is among `args`.
bool hasSwitch(const std::vector<std::string>& args, std::string_view option);

// How long a command that writes the day stores waits for another holder of the program
// folder ("--wait SECONDS", whole seconds from 0 to a day; `fallback` when not given); nothing
// when the value is no such number.
std::optional<std::chrono::seconds> waitArgument(const std::vector<std::string>& args,
                                                 std::chrono::seconds fallback);

// The units of a command's values: "--units as-delivered|metric|metric-knots", else the
// program folder's setting; nothing when the value is none of the three.
std::optional<Units> unitsArgument(const std::vector<std::string>& args,
                                   const std::filesystem::path& home);

// A date given as yymmdd, when it is one (a day past the month's end is none).
std::optional<DateTime> dateArgument(const std::string& text);

}  // namespace glidara::cli
