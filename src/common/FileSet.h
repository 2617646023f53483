#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/AtomicFile.h"
#include "common/Status.h"

namespace glidara {

// One file of a change that replaces several files of a folder together.
struct FileReplacement {
    std::string name;  // the file's name in the folder
    std::string bytes;
    FileAccess access = FileAccess::Normal;
};

// Called after each step of a change of several files (a file staged, the journal written, a
// file put in place, the journal removed). Tests stop the process there.
using FileSetStep = std::function<void(const std::filesystem::path&)>;

// Replaces the files of `files` in `folder` as one change, named `change` ("account"): each is
// first staged whole beside its name ("<name>.<change>-staged"), then the journal
// "<change>.journal" names them, then each is renamed into place and the journal removed. A
// change stopped before its journal was written leaves every file as it was; one stopped after it
// is completed by finishFileSet, so a reader never finds half of it for long. Run it, and
// finishFileSet, while holding the folder lock.
Status replaceFilesTogether(const std::filesystem::path& folder, std::string_view change,
                            const std::vector<FileReplacement>& files,
                            const FileSetStep& afterEachStep = {});

// Completes the change `change` whose journal is in `folder` (its staged files are put in place)
// and removes staged files that no journal names.
void finishFileSet(const std::filesystem::path& folder, std::string_view change);

}  // namespace glidara
