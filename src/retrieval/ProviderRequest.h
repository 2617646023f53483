#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/FileStamp.h"
#include "common/Result.h"
#include "common/Status.h"

namespace glidara {

// The name of a forecast file on the provider's server: an optional prefix ("previous."), the
// parameter's provider code, the valid Zulu hour without a leading zero and "z.data.zip", for
// example "wfpm.15z.data.zip".
std::string requestFileName(std::string_view prefix, int parameter, int zuluHour);

// Only every third hour is fetched, plus the early hours 0Z to 3Z: the two characters before
// "z.data.zip" must read as a multiple of 3 once rounded ("15" does, ".1" reads as 0.1 and
// does, "13" does not).
bool passesHourFilter(std::string_view fileName);

// The address of a forecast file. The account goes into the query percent-encoded, so that no
// character of it can change what the address asks for.
std::string providerUrl(std::string_view server, std::string_view regionCode,
                        std::string_view fileName, std::string_view userid,
                        std::string_view password);

// The address as it may be logged or shown: any user information ("name:secret@") and the value
// of "pw=" replaced by "***".
std::string maskedUrl(std::string_view url);

// Percent-encodes every byte but letters, digits and "-._~".
std::string percentEncode(std::string_view text);

// The provider's server address: the first line of "Provider.txt" in the program folder,
// without a trailing "/". Invalid, with a message for the user naming the file, when the file
// is missing or holds no http or https address; Refused when the address holds an account
// ("name:password@"), which belongs in the account settings.
inline constexpr std::string_view kProviderFile = "Provider.txt";
Result<std::string> readProviderAddress(const std::filesystem::path& programFolder);

// A typed server address as it is kept: blanks and trailing "/" removed. Invalid unless it is
// an http or https address with a host; Refused when it holds an account.
Result<std::string> checkProviderAddress(std::string_view typed);

// Checks an address and writes it as the one line of "Provider.txt", replacing the file whole.
// With `stamp` (taken when the file was read) nothing is written when another program changed
// the file meanwhile (Changed).
Status writeProviderAddress(const std::filesystem::path& programFolder, std::string_view typed,
                            FileStamp* stamp = nullptr);

// Where a pilot changes the provider's address, for messages about a provider not answering.
inline constexpr std::string_view kProviderAddressHint =
    "The provider's address is changed with the \"Dr Tarvel Account\" button (it is kept in "
    "\"Provider.txt\" in the program folder).";

}  // namespace glidara
