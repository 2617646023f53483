#include "archive/cUnzip.h"

#include <cctype>
#include <system_error>

#include "archive/ZipArchive.h"
#include "common/AtomicFile.h"

namespace glidara {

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

Status cUnzip::Unzip() {
    extracted_.clear();
    const auto refuse = [&](const std::string& reason) {
        return Status::failure("The archive \"" + ZipFile.string() +
                               "\" was not extracted: " + reason + ".");
    };

    std::vector<std::filesystem::path> written;
    std::vector<std::filesystem::path> createdFolders;
    const auto undo = [&] {
        std::error_code ignored;
        for (const auto& path : written) {
            std::filesystem::remove(path, ignored);
        }
        for (auto it = createdFolders.rbegin(); it != createdFolders.rend(); ++it) {
            std::filesystem::remove(*it, ignored);
        }
        extracted_.clear();
    };
    const auto makeFolder = [&](const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> missing;
        for (std::filesystem::path p = folder;
             p != UnzipFolder && !p.empty() && !std::filesystem::exists(p); p = p.parent_path()) {
            missing.push_back(p);
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            std::filesystem::create_directory(*it);
            createdFolders.push_back(*it);
        }
    };

    try {
        const ZipArchive archive(ZipFile);
        const std::uint64_t count = archive.entryCount();
        if (count > maxEntries) {
            return refuse("it holds " + std::to_string(count) + " entries, more than " +
                          std::to_string(maxEntries));
        }
        std::vector<ZipArchive::Entry> entries;
        std::uint64_t total = 0;
        for (std::uint64_t i = 0; i < count; ++i) {
            ZipArchive::Entry entry = archive.entry(i);
            if (std::string reason = unsafeEntryReason(entry.name); !reason.empty()) {
                return refuse(reason);
            }
            if (entry.symlink) {
                return refuse("the entry \"" + entry.name + "\" is a symbolic link");
            }
            if (entry.encrypted) {
                return refuse("the entry \"" + entry.name + "\" is encrypted");
            }
            if (!entry.directory && !entry.supportedMethod) {
                return refuse("the entry \"" + entry.name + "\" uses an unknown compression");
            }
            total += entry.size;
            if (entry.size > maxTotalBytes || total > maxTotalBytes) {
                return refuse("it expands to more than " + std::to_string(maxTotalBytes) +
                              " bytes");
            }
            entries.push_back(std::move(entry));
        }

        std::filesystem::create_directories(UnzipFolder);
        for (std::uint64_t i = 0; i < count; ++i) {
            const ZipArchive::Entry& entry = entries[i];
            const std::filesystem::path target = UnzipFolder / entry.name;
            if (entry.directory) {
                makeFolder(target.parent_path());
                continue;
            }
            makeFolder(target.parent_path());
            const std::string bytes = archive.read(i, entry.size);
            if (bytes.size() != entry.size) {
                throw ZipError("the entry \"" + entry.name + "\" is shorter than declared");
            }
            const Status status = replaceFileAtomically(target, bytes, FileAccess::Normal, sync);
            if (!status.ok()) {
                undo();
                return refuse(status.message());
            }
            written.push_back(target);
            extracted_.push_back(entry.name);
        }
    } catch (const ZipError& error) {
        undo();
        return refuse(std::string("it is damaged or not a zip archive (") + error.what() + ")");
    } catch (const std::filesystem::filesystem_error& error) {
        undo();
        return refuse(error.what());
    }
    return Status::success();
}

std::string cUnzip::GetVersion() {
    return ZipArchive::version();
}

}  // namespace glidara
