// Any bytes as the names glidara-cli prints (turnpoint, map and file names, as keys and as
// values): the printed JSON always parses back, and a name that was UTF-8 comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/JsonText.h"
#include "common/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glidara;
    const std::string name(reinterpret_cast<const char*>(data), size);
    nlohmann::ordered_json result;
    result["name"] = name;
    result["names"] = nlohmann::ordered_json::array({name, "plain"});
    result["keys"][name] = 1;  // as a key, where it cannot take the place of the others
    const std::string printed = cli::jsonText(result);
    const auto parsed = nlohmann::ordered_json::parse(printed, nullptr, false);
    if (parsed.is_discarded() || !isUtf8(printed)) {
        __builtin_trap();
    }
    if (isUtf8(name) && parsed["name"] != name) {
        __builtin_trap();
    }
    return 0;
}
