#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/AtomicFile.h"
#include "common/Status.h"

namespace glidara {

// Extracts every entry of a zip archive into a folder, replacing files of the same name and
// never asking anything. The provider's replies are untrusted, so an archive is checked whole
// before anything is written: an entry that would land outside the folder (absolute path, drive
// letter, "\" or ".."), a symbolic link, an encrypted entry, more entries or more bytes than a
// reply can hold, or an archive that fails its consistency checks refuses the whole archive.
// A refused or damaged archive leaves nothing of itself in the folder.
class cUnzip {
  public:
    std::filesystem::path ZipFile;
    std::filesystem::path UnzipFolder;

    std::uint64_t maxEntries = 64;
    std::uint64_t maxTotalBytes = 64ull << 20;
    // Each file is on the disk before it replaces one of the same name. A caller that reads the
    // files back at once and deletes them can leave them to the system's cache instead, which
    // saves waiting for the disk on every archive.
    FileSync sync = FileSync::ToDisk;

    Status Unzip();
    static std::string GetVersion();

    // The files written by the last Unzip, relative to UnzipFolder, in archive order.
    const std::vector<std::string>& extractedFiles() const { return extracted_; }

  private:
    std::vector<std::string> extracted_;
};

// Why an entry name may not be written below the extraction folder; empty when it may.
std::string unsafeEntryReason(const std::string& name);

}  // namespace glidara
