// Any bytes as a map's colour scales "<map>.sca": never more than the 15 rows are taken, and the
// table the program would write back reads without complaint.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/TextFile.h"
#include "display/ScaleTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glidara;
    const auto lines =
        splitLines(decodeText(std::string(reinterpret_cast<const char*>(data), size)));
    // Held on the heap: clang 14 crashes building a local one under the fuzzing sanitizers.
    const auto table = std::make_unique<ScaleTable>();
    static_cast<void>(readScaleLines(lines, "Fuzz.sca", *table));
    std::vector<std::string> written;
    for (std::size_t p = 1; p <= kParameterCount; ++p) {
        written.push_back(joinScaleLine(table->rows[p]));
    }
    const auto again = std::make_unique<ScaleTable>();
    if (!readScaleLines(written, "Fuzz.sca", *again).ok()) {
        __builtin_trap();  // what the program writes it reads back
    }
    return 0;
}
