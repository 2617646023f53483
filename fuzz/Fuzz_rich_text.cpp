// Any bytes as a day note or the manual: the reader never fails, and what it read is written and
// read back unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glidara;
    const RichDocument document =
        readRichText(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string written = writeRichText(document);
    if (!(readRichText(written) == document)) {
        __builtin_trap();  // what the program writes it must read back
    }
    return 0;
}
