/*
 * Builds and checks the addresses used to ask the provider for forecast files. requestFileName and
 * passesHourFilter decide which file names are asked for, providerUrl joins the server, region
 * code and file name with the percent-encoded account, and maskedUrl hides that account again for
 * logs and messages. checkProviderAddress trims and validates a typed server address, and both
 * readProviderAddress and writeProviderAddress pass the first line of the provider file through
 * it, so reading and writing accept the same form.
 */
#include "retrieval/ProviderRequest.h"

#include <algorithm>
#include <utility>

#include "common/AtomicFile.h"
#include "common/FileLookup.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "forecast/Catalogue.h"

namespace glidara {

std::string requestFileName(std::string_view prefix, int parameter, int zuluHour) {
    // A parameter outside 1..kParameterCount gets an empty code: requestFileName("", 0, 15) gives
    // ".15z.data.zip".
    const std::string_view code =
        parameter >= 1 && parameter <= kParameterCount ? kParameters[parameter].code : "";
    return std::string(prefix) + std::string(code) + "." + std::to_string(zuluHour) + "z.data.zip";
}

bool passesHourFilter(std::string_view fileName) {
    constexpr std::string_view kEnding = "z.data.zip";
    // rfind takes the last "z.data.zip", so only the two characters right before the real ending
    // are read: in "wfpm.15z.data.zip" they are "15", and 15 % 3 == 0 passes.
    const auto at = fileName.rfind(kEnding);
    if (at == std::string_view::npos || at < 2) {
        return false;
    }
    const std::string_view hour = fileName.substr(at - 2, 2);
    // ".0" (the 0Z file, whose dot falls inside the two characters) is matched as text before
    // anything is read as a number.
    return hour == ".0" || roundToInt32(readNumber(hour)) % 3 == 0;
}

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Each byte is taken unsigned, so c >> 4 and c & 15 stay within 0..15 for bytes above 0x7F
    // too: '@' (0x40) becomes "%40" and a space "%20".
    for (const unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string providerUrl(std::string_view server, std::string_view regionCode,
                        std::string_view fileName, std::string_view userid,
                        std::string_view password) {
    // The server is joined as given: checkProviderAddress has already removed trailing "/", so no
    // "//" appears before "BLIP". The region code and file name are not encoded.
    return std::string(server) + "/BLIP/RUC/" + std::string(regionCode) + "/FCST/" +
           std::string(fileName) + "?id=" + percentEncode(userid) +
           "&pw=" + percentEncode(password);
}

namespace {

// Where the user information ("user:secret@") of an address lies, if it has any: from after
// "//" to the last "@" before the path, query or fragment.
std::optional<std::pair<std::size_t, std::size_t>> userinfoSpan(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t start = scheme + 3;
    const std::size_t end = std::min(url.find_first_of("/?#", start), url.size());
    const auto at = url.substr(start, end - start).rfind('@');
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    return std::make_pair(start, start + at);
}

}  // namespace

std::string maskedUrl(std::string_view url) {
    // hidden is declared outside the if because url is made to view it and must stay valid for the
    // rest of the function.
    std::string hidden;
    if (const auto userinfo = userinfoSpan(url)) {
        hidden = std::string(url.substr(0, userinfo->first)) + "***" +
                 std::string(url.substr(userinfo->second));
        url = hidden;
    }
    const auto query = url.find('?');
    if (query == std::string_view::npos) {
        return std::string(url);
    }
    std::string out(url.substr(0, query));
    std::string_view rest = url.substr(query);
    while (!rest.empty()) {
        // Each item starts with its "?" or "&" separator; searching from 1 skips the item's own
        // separator. "?id=joe&pw=x" yields "?id=joe", then "&pw=***".
        const auto next = rest.find('&', 1);
        const std::string_view item = rest.substr(0, next);
        out +=
            item.substr(1, 3) == "pw=" ? std::string(item.substr(0, 4)) + "***" : std::string(item);
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next);
    }
    return out;
}

namespace {

constexpr std::string_view kNotAnAddress =
    "must be an http or https address, such as "
    "\"https://forecasts.example.org\"";

std::string withoutTrailingSlashes(std::string address) {
    while (!address.empty() && address.back() == '/') {
        address.pop_back();
    }
    return address;
}

}  // namespace

namespace {

bool isControlOrBlank(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes 0 to 0x20 (controls and space) and DEL.
    return byte <= 0x20 || byte == 0x7f;
}

// A host name, an IPv4 address or a bracketed IPv6 address.
bool isHost(std::string_view host) {
    // size() > 2 requires something between the brackets; only hex digits, ":" and "." may stand
    // there.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        return host.substr(1, host.size() - 2).find_first_not_of("0123456789abcdefABCDEF:.") ==
               std::string_view::npos;
    }
    return !host.empty() && host.front() != '-' && host.front() != '.' &&
           host.find_first_not_of(
               "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
               "0123456789-.") == std::string_view::npos;
}

// A port of 1 to 65535 in decimal digits.
bool isPort(std::string_view port) {
    // At most five digits, so std::stoi cannot overflow; "0" and "70000" still fail the range
    // test.
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    const int number = std::stoi(std::string(port));
    return number >= 1 && number <= 65535;
}

// What is wrong with the part after "http://": "host[:port][/path]"; nothing when it is right.
std::optional<std::string> authorityProblem(std::string_view rest) {
    if (rest.find_first_of("?#") != std::string_view::npos) {
        return "cannot hold a query (\"?\") or a fragment (\"#\")";
    }
    const std::string_view authority = rest.substr(0, rest.find('/'));
    // For a bracketed host the port colon is searched only after "]", so "[::1]:8080" gives host
    // "[::1]" and port "8080". An empty authority (rest begins with "/") gives npos and then an
    // empty host, which isHost refuses.
    const std::size_t colon = authority.empty() || authority.front() != '['
                                  ? authority.rfind(':')
                                  : authority.find(':', authority.find(']'));
    const std::string_view host = authority.substr(0, colon);
    if (!isHost(host)) {
        return "needs a host name after the scheme";
    }
    if (colon != std::string_view::npos && !isPort(authority.substr(colon + 1))) {
        return "has a port that is not a number from 1 to 65535";
    }
    return std::nullopt;
}

}  // namespace

Result<std::string> checkProviderAddress(std::string_view typed) {
    const std::string address = withoutTrailingSlashes(trim(typed));
    const std::string lower = toLower(address);
    const std::size_t scheme = lower.rfind("http://", 0) == 0    ? 7
                               : lower.rfind("https://", 0) == 0 ? 8
                                                                 : 0;
    if (scheme == 0 || address.size() == scheme ||
        std::any_of(address.begin(), address.end(), isControlOrBlank)) {
        return Status::invalid(std::string("The forecast provider's address ") +
                               std::string(kNotAnAddress) + ", without blanks.");
    }
    // The account would travel in every request and be written in every log line; it belongs
    // in the account settings. The address is not repeated here, since it holds the secret.
    if (userinfoSpan(address)) {
        return Status::refused(
            "The forecast provider's address holds an account "
            "(\"name:password@\"), which is not used there: remove it from "
            "the address and enter the account with the account button.");
    }
    if (const auto problem = authorityProblem(std::string_view(address).substr(scheme))) {
        return Status::invalid("The forecast provider's address " + *problem + "; it " +
                               std::string(kNotAnAddress) + ".");
    }
    return address;
}

Result<std::string> readProviderAddress(const std::filesystem::path& programFolder) {
    const std::filesystem::path file = findNoCase(programFolder, kProviderFile);
    const auto lines = readTextLines(file);
    // A missing, unreadable or empty file gives an empty first line, which checkProviderAddress
    // turns into an error below that names the file.
    const std::string first = lines && !lines->empty() ? lines->front() : std::string();
    Result<std::string> address = checkProviderAddress(first);
    if (address.ok()) {
        return address;
    }
    // Refused stays its own kind so that the caller can tell it apart; its message names the file
    // but never the address, which holds the secret.
    if (address.status().kind() == StatusKind::Refused) {
        return Status::refused("The forecast provider's address in \"" + file.string() +
                               "\" holds an account (\"name:password@\"), which is not used "
                               "there: remove it from the address and enter the account with the "
                               "account button.");
    }
    return Status::invalid("The forecast provider's address could not be read from \"" +
                           file.string() + "\": its first line " + std::string(kNotAnAddress) +
                           ".");
}

Status writeProviderAddress(const std::filesystem::path& programFolder, std::string_view typed,
                            FileStamp* stamp) {
    const Result<std::string> address = checkProviderAddress(typed);
    if (!address.ok()) {
        return address.status();
    }
    // The checked address is written as the only line, ending in CRLF, and stamp is passed on as
    // given.
    return replaceFileKept(findNoCase(programFolder, kProviderFile), *address + "\r\n", stamp);
}

}  // namespace glidara
