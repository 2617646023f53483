/*
 * Unpacks a zip archive into a folder, or reads its first file, only after checking the whole
 * archive. archiveProblem vets every entry's name, kind, encryption, method and size and returns
 * the entries; nothing is written when it finds a problem. extractAll writes each file with an
 * atomic replace and records files and folders in ExtractedFiles, so a failure part way removes
 * what this run created. Every failure comes back as a Status whose message names the archive.
 */
#include "archive/ZipExtractor.h"

#include <cctype>
#include <system_error>
#include <utility>
#include <vector>

#include "archive/ZipArchive.h"
#include "common/AtomicFile.h"

namespace glidara {

// Returns empty when the name passes. Example: "a/../b" is refused at its middle part, while
// "a..b" passes, because only a whole part equal to ".." counts.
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
    // A letter followed by ':', as in "C:x", is refused as naming a drive.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        return "the entry \"" + name + "\" names a drive";
    }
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
    const std::uint64_t count = archive.entryCount();
    // The count is checked before any entry is looked at, so an archive with too many entries is
    // refused without reading each entry's details.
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
        // Folders are exempt from the method check because only entries that are not folders are
        // ever read.
        if (!entry.directory && !entry.supportedMethod) {
            return "the entry \"" + entry.name + "\" uses an unknown compression";
        }
        total += entry.size;
        // The running total is compared after each entry, so the archive is refused at the first
        // entry that takes it over the limit.
        if (entry.size > maxTotalBytes || total > maxTotalBytes) {
            return "it expands to more than " + std::to_string(maxTotalBytes) + " bytes";
        }
        entries.push_back(std::move(entry));
    }
    return {};
}

std::string readEntry(const ZipArchive& archive, std::uint64_t index,
                      const ZipArchive::Entry& entry) {
    // The declared size is the read limit, so read refuses more bytes and the check below refuses
    // fewer; an entry must match its declared size exactly.
    std::string bytes = archive.read(index, entry.size);
    if (bytes.size() != entry.size) {
        throw ZipError("the entry \"" + entry.name + "\" is shorter than declared");
    }
    return bytes;
}

Status notExtracted(const std::filesystem::path& zipFile, const Status& why) {
    return why.withMessage("The archive \"" + zipFile.string() +
                           "\" was not extracted: " + why.message() + ".");
}

// What an extraction has put below its folder, so that a failure can take all of it back.
class ExtractedFiles {
  public:
    explicit ExtractedFiles(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }

    // Creates the folders of `folder` missing below the root, remembering each.
    void makeFolder(const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> missing;
        // Walks up from `folder` until it meets the root or a folder that exists, then creates the
        // missing folders from the top down, so undo can remove them deepest first.
        for (std::filesystem::path p = folder;
             p != root_ && !p.empty() && !std::filesystem::exists(p); p = p.parent_path()) {
            missing.push_back(p);
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            std::filesystem::create_directory(*it);
            createdFolders_.push_back(*it);
        }
    }

    // Only a write that succeeds is remembered for undo.
    Status write(const std::filesystem::path& target, const std::string& bytes) {
        const Status status = replaceFileAtomically(target, bytes);
        if (status.ok()) {
            written_.push_back(target);
        }
        return status;
    }

    void undo() {
        std::error_code ignored;
        // Files go before folders, and folders deepest first, so each folder is empty when its
        // removal is tried; errors are ignored, so undo does not throw.
        for (const auto& path : written_) {
            std::filesystem::remove(path, ignored);
        }
        for (auto it = createdFolders_.rbegin(); it != createdFolders_.rend(); ++it) {
            std::filesystem::remove(*it, ignored);
        }
    }

  private:
    std::filesystem::path root_;
    std::vector<std::filesystem::path> written_;
    std::vector<std::filesystem::path> createdFolders_;
};

// Writes every checked entry below the files' root; `names` lists the files written.
Status extractEntries(const ZipArchive& archive, const std::vector<ZipArchive::Entry>& entries,
                      ExtractedFiles& files, std::vector<std::string>& names) {
    for (std::uint64_t i = 0; i < entries.size(); ++i) {
        const ZipArchive::Entry& entry = entries[i];
        // Entry names that reach here hold no absolute path, drive or ".." part, so the target
        // stays below the root.
        const std::filesystem::path target = files.root() / entry.name;
        files.makeFolder(target.parent_path());
        if (entry.directory) {
            continue;
        }
        // Index i matches the archive's own index because archiveProblem pushed every entry in
        // order, without skipping any.
        if (const Status status = files.write(target, readEntry(archive, i, entry)); !status.ok()) {
            return status;
        }
        names.push_back(entry.name);
    }
    return Status::success();
}

}  // namespace

Status ZipExtractor::extractAll() {
    // extracted_ is cleared first so that a failed run reports no names.
    extracted_.clear();
    ExtractedFiles files(UnzipFolder);
    const auto fail = [&](const Status& why) {
        files.undo();
        extracted_.clear();
        return notExtracted(ZipFile, why);
    };
    try {
        const ZipArchive archive(ZipFile);
        std::vector<ZipArchive::Entry> entries;
        if (std::string problem = archiveProblem(archive, maxEntries, maxTotalBytes, entries);
            !problem.empty()) {
            // A refused archive returns without undo because nothing has been written yet.
            return notExtracted(ZipFile, Status::refused(problem));
        }
        std::filesystem::create_directories(UnzipFolder);
        if (const Status status = extractEntries(archive, entries, files, extracted_);
            !status.ok()) {
            return fail(status);
        }
    } catch (const ZipError& error) {
        // A ZipError from opening, listing or reading lands here, and any files already written
        // are removed.
        return fail(Status::corrupt(std::string("it is damaged or not a zip archive (") +
                                    error.what() + ")"));
    } catch (const std::filesystem::filesystem_error& error) {
        return fail(Status::ioError(error.what()));
    }
    return Status::success();
}

// Returns the first entry that is not a folder, in archive order, after the same whole-archive
// checks; nothing is written, and extracted_ holds only that name.
Status ZipExtractor::readFirstFile(std::string& text) {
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
        for (std::uint64_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].directory) {
                text = readEntry(archive, i, entries[i]);
                extracted_.push_back(entries[i].name);
                return Status::success();
            }
        }
        // An archive with no entries, or with folders only, is reported as corrupt.
        return refuse(Status::corrupt("it holds no file"));
    } catch (const ZipError& error) {
        return refuse(Status::corrupt(std::string("it is damaged or not a zip archive (") +
                                      error.what() + ")"));
    }
}

// Returns the version text ZipArchive::version reports.
std::string ZipExtractor::zlibVersionText() {
    return ZipArchive::version();
}

}  // namespace glidara
