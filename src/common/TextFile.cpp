#include "common/TextFile.h"

#include <fstream>
#include <sstream>

namespace glidara {

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.emplace_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < text.size()) {
        lines.emplace_back(text.substr(start));
    }
    return lines;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return std::move(buffer).str();
}

std::optional<std::vector<std::string>> readTextLines(const std::filesystem::path& path) {
    auto text = readWholeFile(path);
    if (!text) {
        return std::nullopt;
    }
    return splitLines(*text);
}

std::string joinCrlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

Status writeTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                      FileAccess access) {
    return replaceFileAtomically(path, joinCrlf(lines), access);
}

}  // namespace glidara
