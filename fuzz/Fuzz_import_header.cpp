// Any file kept on disk goes through the reader of the older header layout that an import uses.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "archive/TextImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glidara;
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string_view> field = fieldTextOf(file);
    if (!field) {
        return 0;
    }
    if (field->substr(0, 3) != "---") {
        __builtin_trap();  // the field text begins at its marker
    }
    const OlderHeader header = readOlderHeader(*field);
    // Whatever the words, what the reader gives lies where the names and the store can take it.
    const auto within = [](const auto& value, double low, double high) {
        return !value || (*value >= low && *value <= high);
    };
    if (!within(header.weekday, 1, 7) || !within(header.month, 1, 12) ||
        !within(header.day, 1, 31) || !within(header.region, 1, 9) ||
        !within(header.parameter, 1, 15) || !within(header.validZulu, 0, 99.99) ||
        !within(header.validLocal, 0, 99.99) || !within(header.forecastPeriod, 0, 9999)) {
        __builtin_trap();
    }
    return 0;
}
