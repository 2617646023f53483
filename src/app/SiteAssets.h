#pragma once

#include <string_view>

namespace glidara {

// The published page's "style.css" and "script.js", our own and the same for every day.
std::string_view siteStylesheet();
std::string_view siteScript();

}  // namespace glidara
