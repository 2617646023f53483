/*
 * Reads files into memory under a size cap, turns their bytes into lines, and writes lines back
 * with CRLF ends. readFile is the base: it opens without blocking, takes only regular files and
 * counts bytes against the cap until end of file. The other readers wrap it. The text readers pass
 * its bytes through decodeText, which drops a UTF-8 byte-order mark or converts UTF-16 through
 * fromUtf16, then through splitLines. Writing joins the lines with joinCrlf and hands the result
 * to replaceFileAtomically.
 */
#include "common/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/Text.h"

namespace glidara {

// Breaks at each CR or LF and counts CR followed by LF as one end. So "a\r\nb" gives "a", "b";
// "a\n\nb" gives "a", "", "b"; "a\n" gives only "a"; and an empty text gives no lines.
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

namespace {

// Reads 16-bit units in the given byte order and writes them as UTF-8 through appendUtf8; a
// trailing odd byte is never read.
std::string fromUtf16(std::string_view bytes, bool bigEndian) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::string out;
    out.reserve(bytes.size() / 2);
    const auto unit = [&](std::size_t at) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return bigEndian ? (char32_t{first} << 8) | second : (char32_t{second} << 8) | first;
    };
    std::size_t at = 0;
    while (at + 1 < bytes.size()) {
        const char32_t code = unit(at);
        at += 2;
        // A high surrogate joins a following low one: D83D then DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600.
        if (code >= 0xD800 && code < 0xDC00 && at + 1 < bytes.size()) {
            const char32_t low = unit(at);
            if (low >= 0xDC00 && low < 0xE000) {
                at += 2;
                appendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                continue;
            }
        }
        // A lone low surrogate, or a high one that is unpaired or last, becomes U+FFFD. The unit
        // after an unpaired high surrogate is left for the next round.
        appendUtf8(out, code >= 0xD800 && code < 0xE000 ? kReplacement : code);
    }
    return out;
}

}  // namespace

std::string decodeText(std::string bytes) {
    // Marks are tried in turn; bytes without one are returned untouched, whatever their encoding.
    const auto startsWith = [&](std::string_view mark) {
        return std::string_view(bytes).substr(0, mark.size()) == mark;
    };
    if (startsWith("\xEF\xBB\xBF")) {
        return bytes.substr(3);
    }
    if (startsWith("\xFF\xFE")) {
        return fromUtf16(std::string_view(bytes).substr(2), false);
    }
    if (startsWith("\xFE\xFF")) {
        return fromUtf16(std::string_view(bytes).substr(2), true);
    }
    return bytes;
}

Result<std::string> readFile(const std::filesystem::path& path, std::uintmax_t largest) {
    const auto refused = [&](const std::string& why) {
        return Status::refused("\"" + path.string() + "\" " + why);
    };
    // Not blocking: a pipe in place of a file must not hang the program when it is opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        return error == ENOENT ? Status::notFound("\"" + path.string() + "\" does not exist")
                               : Status::ioError("\"" + path.string() +
                                                 "\" cannot be opened: " + std::strerror(error));
    }
    // Closes the descriptor on every return below, whether it reports an error or not.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return Status::ioError("\"" + path.string() + "\" cannot be read: " + std::strerror(errno));
    }
    // Tested on the open descriptor, so the file checked is the one read. Opening without blocking
    // is what lets a pipe get this far.
    if (!S_ISREG(info.st_mode)) {
        return refused("is not a file (a folder, a pipe or a device): it is not read");
    }
    // The cap is shown in whole MB from 1 MiB up, else in whole KB: kLargestTextFile shows as "16
    // MB" and kLargestFile as "1024 MB".
    const std::string cap = largest >= 1024 * 1024 ? std::to_string(largest / (1024 * 1024)) + " MB"
                                                   : std::to_string(largest / 1024) + " KB";
    const std::string tooLarge =
        "is larger than " + cap + ", far more than such a file holds: it is not read";
    // A file already over the cap is refused before any byte is read.
    if (static_cast<std::uintmax_t>(info.st_size) > largest) {
        return refused(tooLarge);
    }
    // The file may grow while it is read: no more than the cap is ever taken.
    std::string bytes;
    // The buffer is sized to the length fstat gave. Reads fill it first, and once it is full they
    // go to chunk and are appended, so one extra read always checks whether the file grew.
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    char chunk[65536];
    for (;;) {
        const ssize_t n = filled < bytes.size()
                              ? ::read(fd, bytes.data() + filled, bytes.size() - filled)
                              : ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR) {
                continue;
            }
            return Status::ioError("\"" + path.string() +
                                   "\" cannot be read: " + std::strerror(errno));
        }
        // End of file. If the file shrank after fstat, filled stays below the buffer size and the
        // resize below trims the unread tail.
        if (n == 0) {
            break;
        }
        if (filled >= bytes.size()) {
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
        filled += static_cast<std::size_t>(n);
        // filled also counts appended bytes, so growth is refused at the first read that takes the
        // total past the cap.
        if (filled > largest) {
            return refused(tooLarge);
        }
    }
    bytes.resize(filled);
    return bytes;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path,
                                         std::uintmax_t largest) {
    Result<std::string> bytes = readFile(path, largest);
    // The status and its reason are dropped: every failure gives nullopt.
    if (!bytes.ok()) {
        return std::nullopt;
    }
    return std::move(*bytes);
}

Result<std::vector<std::string>> readTextFile(const std::filesystem::path& path,
                                              std::uintmax_t largest) {
    Result<std::string> bytes = readFile(path, largest);
    if (!bytes.ok()) {
        return bytes.status();
    }
    // Decoding comes before splitting, so line ends in UTF-16 text are found as UTF-8 bytes.
    return splitLines(decodeText(std::move(*bytes)));
}

std::optional<std::vector<std::string>> readTextLines(const std::filesystem::path& path,
                                                      std::uintmax_t largest) {
    Result<std::vector<std::string>> lines = readTextFile(path, largest);
    if (!lines.ok()) {
        return std::nullopt;
    }
    return std::move(*lines);
}

// Every line, the last included, gets CRLF; an empty list gives an empty text.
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
    // Returns the status replaceFileAtomically gives for the joined text.
    return replaceFileAtomically(path, joinCrlf(lines), access);
}

}  // namespace glidara
