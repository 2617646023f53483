/*
 * Replaces several files of a folder as one change. Each file is staged beside its name, then a
 * journal listing the names is written, then the staged copies are renamed into place and the
 * journal is removed. replaceFilesTogether runs the whole sequence. finishFileSet repeats its last
 * part from the journal at a later start, and both use installStaged and the clean-up of staged
 * leftovers.
 */
#include "common/FileSet.h"

#include "common/FileLookup.h"
#include "common/TextFile.h"

namespace glidara {

namespace fs = std::filesystem;

namespace {

// For change "account" and name "Pilots.txt" the staged copy is "Pilots.txt.account-staged".
std::string stagedEnding(std::string_view change) {
    return "." + std::string(change) + "-staged";
}

fs::path journalOf(const fs::path& folder, std::string_view change) {
    return folder / (std::string(change) + ".journal");
}

// Puts each named file's staged copy in place; one renamed before a kill is in place already.
Status installStaged(const fs::path& folder, std::string_view change,
                     const std::vector<std::string>& names, const FileSetStep& afterEachStep) {
    for (const std::string& name : names) {
        const fs::path staged = folder / (name + stagedEnding(change));
        std::error_code error;
        if (!fs::exists(staged, error)) {
            continue;
        }
        // findNoCase keeps the letter case of an existing file's name, so the rename replaces that
        // file instead of adding a second one.
        const fs::path target = findNoCase(folder, name);
        fs::rename(staged, target, error);
        if (error) {
            return Status::ioError("Could not write \"" + target.string() +
                                   "\": " + error.message() +
                                   " (the change is completed at the next start).");
        }
        if (afterEachStep) {
            afterEachStep(target);
        }
    }
    const fs::path journal = journalOf(folder, change);
    std::error_code ignored;
    // The journal goes only after every staged copy is in place. A failure to remove it is
    // ignored, since a later finishFileSet finds no staged copies left to install.
    fs::remove(journal, ignored);
    if (afterEachStep) {
        afterEachStep(journal);
    }
    return Status::success();
}

void removeUnjournalled(const fs::path& folder, std::string_view change) {
    for (const std::string& staged : listFiles(folder, "*" + stagedEnding(change))) {
        std::error_code ignored;
        fs::remove(folder / staged, ignored);
    }
}

}  // namespace

Status replaceFilesTogether(const fs::path& folder, std::string_view change,
                            const std::vector<FileReplacement>& files,
                            const FileSetStep& afterEachStep) {
    std::vector<std::string> names;
    for (const FileReplacement& file : files) {
        const fs::path staged = folder / (file.name + stagedEnding(change));
        if (const Status written = replaceFileAtomically(staged, file.bytes, file.access);
            !written.ok()) {
            // Every staged file of this change is removed, including those staged earlier in this
            // loop, and no journal exists yet, so the folder's files are untouched.
            removeUnjournalled(folder, change);
            return written.withMessage(written.message() + " Nothing was changed.");
        }
        names.push_back(file.name);
        if (afterEachStep) {
            afterEachStep(staged);
        }
    }
    const fs::path journal = journalOf(folder, change);
    if (const Status written = replaceFileAtomically(journal, joinCrlf(names)); !written.ok()) {
        removeUnjournalled(folder, change);
        return written;
    }
    if (afterEachStep) {
        afterEachStep(journal);
    }
    return installStaged(folder, change, names, afterEachStep);
}

void finishFileSet(const fs::path& folder, std::string_view change) {
    // Without a readable journal nothing is installed, and the removal below discards whatever was
    // staged.
    if (const auto names = readTextLines(journalOf(folder, change))) {
        installStaged(folder, change, *names, {});
    }
    removeUnjournalled(folder, change);
}

}  // namespace glidara
