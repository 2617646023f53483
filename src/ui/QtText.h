#pragma once

#include <QString>
#include <string>

namespace glidara {

// A text of the core (UTF-8) as the window shows it.
inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace glidara
