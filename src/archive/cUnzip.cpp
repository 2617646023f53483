/*
 * Checks a zip archive as a whole and then either unpacks it into UnzipFolder or reads its first
 * file into a string. Both paths open a ZipArchive and let archiveProblem vet and collect every
 * entry before any bytes are read. Each entry is then read through readEntry, which throws
 * ZipError when fewer bytes come back than declared. Unzip records each file it writes and each
 * folder it creates, so that undo can remove them when a write, a ZipError or a filesystem error
 * stops it partway. extracted_ is cleared at the start of each call and again on undo.
 */
#include "archive/cUnzip.h"

#include <cctype>
#include <system_error>

#include "archive/ZipArchive.h"
#include "common/AtomicFile.h"

namespace glidara {

// The rules are tried in a fixed order and the first one broken gives the reason, so "C:\x" is
// reported for its "\" before its drive.
std::string unsafeEntryReason(const std::string& name) {
    if (name.empty()) {
        return "an entry has no name";
    }
    if (name.find('\0') != std::string::npos) {
        return "an entry name holds a NUL character";
    }
    if (name.find('\\') != std::string::npos) {
        return "the entry \"" + name + "\" holds a \"\\\"";
    }
    if (name.front() == '/') {
        return "the entry \"" + name + "\" has an absolute path";
    }
    // "C:file" is refused even without a slash after the colon. The cast keeps std::isalpha away
    // from negative char values, which it may not be given.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        return "the entry \"" + name + "\" names a drive";
    }
    // Walks each '/'-separated segment; with `<=` a name ending in "/" gives one last empty
    // segment and the loop still ends. For "a/../b" the segments are "a", "..", so it is refused,
    // while "..a" or "a.." pass because only a whole segment equal to ".." counts.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0) {
            return "the entry \"" + name + "\" climbs out of the folder";
        }
        start = end + 1;
    }
    return {};
}

namespace {

// Why the archive may not be unpacked, or empty: no entry may leave the folder, be a link, be
// encrypted or use an unknown method, and the whole may not hold more entries or bytes than a
// reply can. The entries are filled in when it may.
std::string archiveProblem(const ZipArchive& archive, std::uint64_t maxEntries,
                           std::uint64_t maxTotalBytes, std::vector<ZipArchive::Entry>& entries) {
    // The count is checked before any entry is fetched, so an archive listing millions of entries
    // is refused without walking them.
    const std::uint64_t count = archive.entryCount();
    if (count > maxEntries) {
        return "it holds " + std::to_string(count) + " entries, more than " +
               std::to_string(maxEntries);
    }
    std::uint64_t total = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        ZipArchive::Entry entry = archive.entry(i);
        if (std::string reason = unsafeEntryReason(entry.name); !reason.empty()) {
            return reason;
        }
        if (entry.symlink) {
            return "the entry \"" + entry.name + "\" is a symbolic link";
        }
        if (entry.encrypted) {
            return "the entry \"" + entry.name + "\" is encrypted";
        }
        if (!entry.directory && !entry.supportedMethod) {
            return "the entry \"" + entry.name + "\" uses an unknown compression";
        }
        // Sizes are the declared uncompressed sizes. Testing entry.size on its own catches a size
        // that would wrap the 64-bit total: with the 64 MiB default, an entry declaring 2^64-1
        // bytes fails the first test even though `total` has wrapped to a small number.
        total += entry.size;
        if (entry.size > maxTotalBytes || total > maxTotalBytes) {
            return "it expands to more than " + std::to_string(maxTotalBytes) + " bytes";
        }
        // `entries` is only partly filled when a check fails; callers return at once in that case
        // and never use it.
        entries.push_back(std::move(entry));
    }
    return {};
}

std::string readEntry(const ZipArchive& archive, std::uint64_t index,
                      const ZipArchive::Entry& entry) {
    // The declared size bounds the read. A shorter result throws, so a truncated entry fails the
    // whole call and, in Unzip, undoes what was already written.
    std::string bytes = archive.read(index, entry.size);
    if (bytes.size() != entry.size) {
        throw ZipError("the entry \"" + entry.name + "\" is shorter than declared");
    }
    return bytes;
}

}  // namespace

Status cUnzip::Unzip() {
    extracted_.clear();
    // The reply keeps the kind of `why` and only puts the archive's name in front of its message.
    const auto refuse = [&](const Status& why) {
        return why.withMessage("The archive \"" + ZipFile.string() +
                               "\" was not extracted: " + why.message() + ".");
    };

    // What this call has put on disk, kept for undo; the folders are in the order they were
    // created.
    std::vector<std::filesystem::path> written;
    std::vector<std::filesystem::path> createdFolders;
    const auto undo = [&] {
        std::error_code ignored;
        for (const auto& path : written) {
            std::filesystem::remove(path, ignored);
        }
        // Folders are removed in reverse, so the deepest goes first. A folder that still holds
        // other files cannot be removed, and the error is ignored, so it stays.
        for (auto it = createdFolders.rbegin(); it != createdFolders.rend(); ++it) {
            std::filesystem::remove(*it, ignored);
        }
        extracted_.clear();
    };
    const auto makeFolder = [&](const std::filesystem::path& folder) {
        // Walks up from `folder` until it reaches UnzipFolder, an empty path or a folder that
        // exists, then creates the missing ones from the top down. For UnzipFolder/a/b with only
        // UnzipFolder present, it creates a, then a/b, and records both.
        std::vector<std::filesystem::path> missing;
        for (std::filesystem::path p = folder;
             p != UnzipFolder && !p.empty() && !std::filesystem::exists(p); p = p.parent_path()) {
            missing.push_back(p);
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            // A failure throws filesystem_error, which the handler below turns into an ioError
            // after undo.
            std::filesystem::create_directory(*it);
            createdFolders.push_back(*it);
        }
    };

    try {
        const ZipArchive archive(ZipFile);
        std::vector<ZipArchive::Entry> entries;
        if (std::string problem = archiveProblem(archive, maxEntries, maxTotalBytes, entries);
            !problem.empty()) {
            return refuse(Status::refused(problem));
        }
        const std::uint64_t count = entries.size();

        // Made only after the archive has passed its checks, so a refused archive creates nothing.
        // It is not recorded in createdFolders, so undo leaves UnzipFolder in place.
        std::filesystem::create_directories(UnzipFolder);
        for (std::uint64_t i = 0; i < count; ++i) {
            const ZipArchive::Entry& entry = entries[i];
            // The name has passed unsafeEntryReason, so it has no root, drive, backslash or ".."
            // segment to carry the target elsewhere.
            const std::filesystem::path target = UnzipFolder / entry.name;
            // A directory entry such as "a/b/" has "a/b" as the parent_path of its target, so
            // makeFolder creates the folder itself.
            if (entry.directory) {
                makeFolder(target.parent_path());
                continue;
            }
            makeFolder(target.parent_path());
            // readEntry may throw here, before anything is replaced; that ZipError is undone and
            // reported by the handler below.
            const Status status = replaceFileAtomically(target, readEntry(archive, i, entry));
            if (!status.ok()) {
                undo();
                return refuse(status);
            }
            // Recorded only after the write succeeded, so undo never removes a file that this call
            // did not write.
            written.push_back(target);
            extracted_.push_back(entry.name);
        }
    } catch (const ZipError& error) {
        // Whatever the loop has already written is removed before the refusal is returned.
        undo();
        return refuse(Status::corrupt(std::string("it is damaged or not a zip archive (") +
                                      error.what() + ")"));
    } catch (const std::filesystem::filesystem_error& error) {
        undo();
        return refuse(Status::ioError(error.what()));
    }
    return Status::success();
}

Status cUnzip::ReadFirstFile(std::string& text) {
    // No file is written here, so nothing needs undoing, and only ZipError is turned into a
    // status.
    extracted_.clear();
    text.clear();
    const auto refuse = [&](const Status& why) {
        return why.withMessage("The archive \"" + ZipFile.string() +
                               "\" was not read: " + why.message() + ".");
    };
    try {
        const ZipArchive archive(ZipFile);
        std::vector<ZipArchive::Entry> entries;
        if (std::string problem = archiveProblem(archive, maxEntries, maxTotalBytes, entries);
            !problem.empty()) {
            return refuse(Status::refused(problem));
        }
        // The first non-directory entry in archive order is read; later entries are checked but
        // never read.
        for (std::uint64_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].directory) {
                text = readEntry(archive, i, entries[i]);
                extracted_.push_back(entries[i].name);
                return Status::success();
            }
        }
        // An archive with no entries, or with directories only, is reported as corrupt.
        return refuse(Status::corrupt("it holds no file"));
    } catch (const ZipError& error) {
        return refuse(Status::corrupt(std::string("it is damaged or not a zip archive (") +
                                      error.what() + ")"));
    }
}

std::string cUnzip::GetVersion() {
    return ZipArchive::version();
}

}  // namespace glidara
