#pragma once

#include <string_view>

namespace glidara {

// A sentence or two on what a parameter (1..15) means to a pilot, for the tooltips of the
// windows that name it; empty for any other number.
std::string_view parameterHelp(int parameter);

}  // namespace glidara
