/*
 * Keeps the state of the text import window across opening, importing and closing.
 * importChosenFiles fills an ImportSetup from the session and runs importTextFiles, and its
 * callback shows progress on the button caption. It then refills the date list and reports each
 * problem. After an import, close shows the newest store held for the map's region.
 */
#include "app/ImportForm.h"

#include "app/Session.h"
#include "common/Dialogs.h"

namespace glidara {

ImportForm::ImportForm(Session& session) : session_(session) {}

void ImportForm::open(const std::filesystem::path& folder) {
    open_ = true;
    // A new opening forgets the last import, so lastImportLines is empty until the button is
    // pressed again.
    imported_ = false;
    outcome_ = {};
    caption_ = std::string(kImportButtonCaption);
    chooseFolder(folder);
}

void ImportForm::chooseFolder(const std::filesystem::path& folder) {
    folder_ = folder;
    files_ = recognisedFiles(folder);
}

void ImportForm::importChosenFiles() {
    ImportSetup setup;
    setup.programFolder = session_.programFolder();
    setup.folder = folder_;
    setup.includeSubs = includeSubs_;
    setup.zuluOffset = session_.scene().definition().zuluOffset;
    // Cleared so that counters from an earlier import are not shown when this one reports none.
    lastCounters_.clear();
    // Every progress text becomes the caption, and the last text starting "Got " is kept as the
    // counters. The window is told only when it has set a callback.
    setup.showOnButton = [this](const std::string& text) {
        caption_ = text;
        if (text.starts_with("Got ")) {
            lastCounters_ = text;
        }
        if (buttonShown_) {
            buttonShown_();
        }
    };
    outcome_ = importTextFiles(setup, session_.dialogs(), session_.clock());
    imported_ = true;
    // The days imported are in the date list while the window is still open.
    session_.selection().fillDateList();
    for (const std::string& problem : outcome_.problems) {
        session_.dialogs().message(problem);
    }
    // The button goes back to its own caption once the import has ended.
    caption_ = std::string(kImportButtonCaption);
    if (buttonShown_) {
        buttonShown_();
    }
}

std::vector<std::string> ImportForm::lastImportLines() const {
    if (!imported_) {
        return {};
    }
    std::vector<std::string> lines;
    if (!lastCounters_.empty()) {
        lines.push_back(lastCounters_);
    }
    // The names are escaped as in the log, so a name cannot break its line.
    const auto shortName = [](const std::string& file) {
        // Only the file name is shown, without its folder.
        return std::filesystem::path(file).filename().string();
    };
    for (const RejectedFile& file : outcome_.rejectedFiles) {
        lines.push_back(shortName(file.file) + ": " + file.reason);
    }
    for (const RejectedFile& file : outcome_.skippedFiles) {
        lines.push_back(shortName(file.file) + ": skipped, " + file.reason);
    }
    for (const std::string& file : outcome_.alreadyHeld) {
        lines.push_back(shortName(file) + ": already held");
    }
    return lines;
}

void ImportForm::close() {
    // A second close, or a close without an open, does nothing.
    if (!open_) {
        return;
    }
    open_ = false;
    // Without an import, the date and the day shown stay as they were.
    if (!imported_) {
        return;
    }
    SelectionFlow& selection = session_.selection();
    selection.fillDateList();
    const std::optional<int> region = session_.scene().definition().regionIndex;
    // Stores are walked from the last one back, so the last store of the map's region is shown.
    // With no region index, no day is shown.
    for (auto it = outcome_.stores.rbegin(); it != outcome_.stores.rend(); ++it) {
        if (region && it->region == *region) {
            // NoOffer: no retrieval question is asked about the imported day.
            selection.showDate(dateEntryOfStore(it->file), DateChange::NoOffer);
            break;
        }
    }
}

}  // namespace glidara
