// Any downloaded text goes through the header parser and, when it parses, the body reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/ScriptedDialogs.h"
#include "forecast/DataGrid.h"
#include "forecast/ProviderText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glidara;
    ScriptedDialogs dialogs;
    BlipHeader header;
    GetHeaderDataFromText(header, std::string_view(reinterpret_cast<const char*>(data), size),
                          dialogs);
    if (header.parsed()) {
        DataGrid grid;
        if (grid.resize(static_cast<int>(*header.nx), *header.ny) && !readFieldBody(header, grid)) {
            __builtin_trap();  // a header that parsed must fit a grid of its own size
        }
    }
    return 0;
}
