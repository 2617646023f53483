#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Status.h"

namespace glidara {

// Extracts every entry of a zip archive into a folder, replacing files of the same name and
// never asking anything. The provider's replies are untrusted, so an archive is checked whole
// before anything is written: an entry that would land outside the folder (absolute path, drive
// letter, "\" or ".."), a symbolic link, an encrypted entry, more entries or more bytes than a
// reply can hold, or an archive that fails its consistency checks refuses the whole archive.
// A refused or damaged archive leaves nothing of itself in the folder.
class ZipExtractor {
  public:
    std::filesystem::path ZipFile;
    std::filesystem::path UnzipFolder;

    std::uint64_t maxEntries = 64;
    std::uint64_t maxTotalBytes = 64ull << 20;

    Status extractAll();
    // The first file of the archive, checked as extractAll checks the whole archive, into `text`
    // and written nowhere: for a caller that only reads what it unpacks.
    Status readFirstFile(std::string& text);
    static std::string zlibVersionText();

    // The files written by the last extractAll (or read by readFirstFile), relative to UnzipFolder,
    // in archive order.
    const std::vector<std::string>& extractedFiles() const { return extracted_; }

  private:
    std::vector<std::string> extracted_;
};

// Why an entry name may not be written below the extraction folder; empty when it may.
std::string unsafeEntryReason(const std::string& name);

}  // namespace glidara
