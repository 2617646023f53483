// Any downloaded text goes through the header parser and, when it parses, the body reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "forecast/DataGrid.h"
#include "forecast/ProviderText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glidara;
    FieldHeader header;
    const Status status =
        readFieldHeader(header, std::string_view(reinterpret_cast<const char*>(data), size));
    if (status.ok() != header.parsed()) {
        __builtin_trap();  // the returned status and the header must agree
    }
    if (header.parsed()) {
        DataGrid grid;
        // A header that parsed must fit a grid of its own size; only a body cut short is
        // refused.
        if (grid.resize(static_cast<int>(*header.nx), *header.ny) &&
            readFieldBody(header, grid) == missingValues(header).has_value()) {
            __builtin_trap();
        }
    }
    return 0;
}
