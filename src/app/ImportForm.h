#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/TextImportFlow.h"
#include "archive/TextImport.h"

namespace glidara {

class Session;

// The import window "Get Data from Text Files": the chosen folder, the box that takes in the
// folders one level below it, the files of the folder an import recognises, the button's
// caption and what the last import did. Closing the window returns to the main window, which
// shows the day the import stored for the map.
class ImportForm {
  public:
    static constexpr std::string_view kCaption = "Get Data from Text Files";
    static constexpr std::string_view kIncludeSubs =
        "Include all folders one folder below this one";
    static constexpr std::string_view kFilesTip =
        "All files with the date of the selected file will be imported and archived in a zipped "
        "format.";
    static constexpr std::string_view kMenuItem =
        "Get Data from text files for Use in this program";

    explicit ImportForm(Session& session);

    // The window is to be shown on `folder`.
    void open(const std::filesystem::path& folder);
    bool isOpen() const { return open_; }

    // A folder chosen in the folder tree: its recognised files are listed.
    void chooseFolder(const std::filesystem::path& folder);
    void setIncludeSubs(bool include) { includeSubs_ = include; }

    // The button: imports the folder, showing the counters on the button as it goes.
    void importChosenFiles();
    // Called whenever the caption changed during an import, so the window can show it.
    void setButtonShown(std::function<void()> shown) { buttonShown_ = std::move(shown); }

    // The window was closed: the date list is rebuilt and, when an import stored a day of the
    // map's region, that day is shown.
    void close();

    const std::filesystem::path& folder() const { return folder_; }
    bool includeSubs() const { return includeSubs_; }
    const std::vector<RecognisedFile>& files() const { return files_; }
    const std::string& buttonCaption() const { return caption_; }
    const ImportOutcome& lastImport() const { return outcome_; }
    // What the last import did, kept readable until the next one: its last counters ("Got 3 OK
    // and got 1 wrong in 0 seconds.") and a line for each file not taken: counted as wrong, with
    // the reason; skipped, with the reason; already held. Empty before the first import.
    std::vector<std::string> lastImportLines() const;

  private:
    Session& session_;
    bool open_ = false;
    std::filesystem::path folder_;
    bool includeSubs_ = false;
    std::vector<RecognisedFile> files_;
    std::string caption_ = std::string(kImportButtonCaption);
    std::function<void()> buttonShown_;
    ImportOutcome outcome_;
    std::string lastCounters_;
    bool imported_ = false;
};

}  // namespace glidara
