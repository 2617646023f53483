/*
 * Finds files in one folder without regard to case and lists the files that match a wildcard.
 * findNoCase tries the exact name first and then scans the folder, and existsNoCase builds on it.
 * listFiles keeps the regular files whose names match a pattern, where "*" and "?" work and
 * letters compare without case, and sorts them without regard to case.
 */
#include "common/FileLookup.h"

#include <algorithm>

#include "common/Text.h"

namespace glidara {

namespace fs = std::filesystem;

// The exact path is returned even when nothing matches, so the caller always gets a path, possibly
// one that does not exist.
fs::path findNoCase(const fs::path& folder, std::string_view name) {
    const fs::path exact = folder / std::string(name);
    std::error_code error;
    if (fs::exists(exact, error)) {
        return exact;
    }
    // Any error while iterating ends the scan. The first match is taken in directory order, so
    // when two names differ only in case, either one may be returned.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (equalsNoCase(it->path().filename().string(), name)) {
            return it->path();
        }
    }
    return exact;
}

bool existsNoCase(const fs::path& folder, std::string_view name) {
    std::error_code error;
    return fs::exists(findNoCase(folder, name), error);
}

bool matchesWildcard(std::string_view name, std::string_view pattern) {
    // Iterative matcher with one backtrack point for the last "*".
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        // A star records where to retry: its pattern position and the name position it started at.
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || equalsNoCase(pattern.substr(p, 1), name.substr(n, 1)))) {
            ++n;
            ++p;
        } else if (starP != std::string_view::npos) {
            // On a mismatch, the last star takes one more character. For example, "abcbd" against
            // "a*bd" fails at "c" and retries until the star has taken "bc".
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match nothing, so "abc" matches "abc*".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    // The whole pattern must be used up, so an empty pattern matches only an empty name.
    return p == pattern.size();
}

std::vector<std::string> listFiles(const fs::path& folder, std::string_view pattern) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        // Entries whose type cannot be read are skipped along with directories.
        if (!it->is_regular_file(typeError)) {
            continue;
        }
        std::string name = it->path().filename().string();
        if (matchesWildcard(name, pattern)) {
            names.push_back(std::move(name));
        }
    }
    // Names are ordered by their upper-case form, and names that differ only in case are ordered
    // byte-wise. So {"B", "a", "A"} becomes {"A", "a", "B"}.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = toUpper(a);
        const std::string ub = toUpper(b);
        return ua != ub ? ua < ub : a < b;
    });
    return names;
}

}  // namespace glidara
