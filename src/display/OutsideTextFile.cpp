/*
 * Reads turnpoint, waypoint and task text written by other programs. It decodes the bytes, drops
 * any trailing Ctrl-Z characters, and scans for control bytes while counting lines, so that a
 * refusal names the file and the line of the first bad byte. Only then is the text split into
 * lines.
 */
#include "display/OutsideTextFile.h"

#include "common/TextFile.h"

namespace glidara {

namespace {

// The test is on unsigned bytes, so every byte from 0x20 upward passes, including bytes of 0x80
// and above.
bool isTextByte(unsigned char c) {
    return c >= 0x20 || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string placeInFile(std::string_view fileName, std::size_t line, std::string_view what) {
    return std::string(fileName) + ", line " + std::to_string(line) + ": " + std::string(what);
}

Result<std::vector<std::string>> outsideTextLines(std::string bytes, std::string_view fileName) {
    std::string text = decodeText(std::move(bytes));
    // Old DOS editors end a file with Ctrl-Z.
    while (!text.empty() && text.back() == '\x1a') {
        text.pop_back();
    }
    // Lines are numbered from 1.
    std::size_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++line;
        } else if (!isTextByte(c)) {
            return Status::corrupt(placeInFile(fileName, line, "this is not a text file."));
        }
    }
    return splitLines(text);
}

Result<std::vector<std::string>> readOutsideTextFile(const std::filesystem::path& path) {
    Result<std::string> bytes = readFile(path, kLargestTextFile);
    if (!bytes.ok()) {
        return bytes.status();
    }
    return outsideTextLines(std::move(*bytes), path.filename().string());
}

}  // namespace glidara
