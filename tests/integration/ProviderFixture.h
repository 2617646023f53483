#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProviderSimulator.h"
#include "TempFolder.h"
#include "common/ScriptedDialogs.h"
#include "retrieval/ProviderRequest.h"

namespace glidara::test {

// The account of every test: characters that must be encoded in an address, and a password
// distinctive enough that finding it anywhere is a leak.
inline constexpr const char* kUser = "pilot7";
inline constexpr const char* kPassword = "Sw0rd&f!sh co";

// The simulator's clock and the program's local clock (EDT 15:00 is 20:00Z; the maps of
// region NE keep standard time, 5 hours behind).
inline constexpr const char* kSimulatorNow = "2026-07-04T20:00:00Z";
inline constexpr int kUtcOffsetSeconds = -5 * 3600;

// One simulator for the whole test program; each test puts it back to the plain state.
inline ProviderSimulator& simulator() {
    static ProviderSimulator sim([] {
        ProviderSimulator::Options options;
        options.now = kSimulatorNow;
        return options;
    }());
    return sim;
}

inline void resetSimulator(const std::string& now = kSimulatorNow) {
    simulator().control(R"({"now": ")" + now +
                        R"(", "fault": [], "fault_match": "*", "fault_count": null,
                            "force_period": null, "slow_seconds": 0.2, "bomb_mib": 65,
                            "error_status": 500, "hang_seconds": 300,
                            "latency_ms": 0, "jitter_ms": 0, "max_connections": null,
                            "clear_requests": true, "user": "pilot7",
                            "password": "Sw0rd&f!sh co"})");
}

// How many file requests the simulator has answered since the last reset.
inline int simulatorRequests() {
    const std::string list = simulator().requests();
    int count = 0;
    for (std::size_t at = list.find("\"url\""); at != std::string::npos;
         at = list.find("\"url\"", at + 1)) {
        ++count;
    }
    return count;
}

// The password, as typed and as sent, must be in no file of the program folder but the
// settings file that keeps it, and in nothing shown.
inline void expectNoPassword(const std::filesystem::path& folder, const ScriptedDialogs& dialogs) {
    const std::vector<std::string> forms = {kPassword, percentEncode(kPassword)};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().filename() == "program.ini") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        for (const std::string& form : forms) {
            EXPECT_EQ(bytes.find(form), std::string::npos) << entry.path();
        }
    }
    for (const std::string& text : dialogs.texts()) {
        for (const std::string& form : forms) {
            EXPECT_EQ(text.find(form), std::string::npos) << text;
        }
    }
}

// The lines of a CRLF text.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", start)) {
        out.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    if (start < text.size()) {
        out.push_back(text.substr(start));
    }
    return out;
}

}  // namespace glidara::test
