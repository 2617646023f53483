#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "common/FileStamp.h"
#include "common/Status.h"
#include "display/ColorScale.h"
#include "display/ScaleTable.h"

namespace glidara {

class Dialogs;

// What the colour-scale window shows of the schemes: its caption and the revert commands.
struct ScaleSchemesView {
    std::string caption;
    bool revertToDefaultEnabled = false;
    bool revertToUnsavedEnabled = false;
    bool revertToSavedUserEnabled = false;
};

// The colour schemes of the current map and parameter: the map's scale table, which of the
// three schemes is in use, the unsaved copy being edited, and the commands that save, revert
// and copy schemes. The resolved scale turns values into colours for the plot.
class ScaleSchemes {
  public:
    static constexpr const char* kDefault = "Dr Tarvels Default";
    static constexpr const char* kUser = "User Defined";
    static constexpr const char* kUnsaved = "Unsaved User Defined";
    // Told whenever a new map gets the delivered defaults as its scales.
    static constexpr const char* kNewMapScalesMessage =
        "Dr Tarvels default color scales will be used for this map.  If you wish to use the "
        "scales from a different map you already have perfected, use the 'Copy From' button on "
        "the color scale window.";

    explicit ScaleSchemes(Dialogs& dialogs);

    // Called after a command changed the scale: the editor refreshes and the data is redrawn.
    void setRedraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }

    // Reads the map's ".sca" into the table; a damaged file is told by name and line, and its
    // bad rows are drawn with the defaults. Never writes the file.
    void loadScaleTable(const std::filesystem::path& programFolder, const std::string& mapName);
    // Whether another program changed the map's ".sca" file since it was read or written here.
    bool scaleFileChanged() const;
    // A new map starts from the delivered defaults.
    void createMapScaleFile();
    // A map chosen without a scale file of its own gets one from the delivered defaults, told
    // as a new map's is, and reads it. An existing file, even one that cannot be read, is left
    // as it is.
    void ensureMapScaleFile();
    // Makes p (1..15) the current parameter; the scheme is chosen again at the next replot.
    void setParameter(int parameter);
    // The scheme is chosen again at the next replot; unsaved edits it would drop are offered
    // for saving first (`offerToSaveScheme`), whatever drops them: a new map, date, parameter or
    // day.
    void clearScheme();

    // Before every replot: the data range shown, then the scheme (chosen when none is) and
    // the resolved pointers.
    void prepareScale(double dataMin, double dataMax);
    void resolvePointers();
    std::optional<Rgb> colorOf(double value) const { return scale_.colorOf(value); }

    Status saveScaleTable();
    // Copies the delivered default pointers of the current parameter into its row.
    bool loadDefaultRow();

    // The editor changed the scale to `shown`: it becomes the unsaved scheme.
    void applyEdit(const ScaleDefinition& shown);
    void snapshotUnsaved();
    void markUnsaved();

    void saveUserScheme();
    std::string schemeMessage() const;
    // Offers to save a changed scheme before the map or parameter changes. Always true.
    // `keepChangedFlag`: hiding the colour-scale window asks without settling the change.
    bool offerToSaveScheme(bool keepChangedFlag = false);

    void revertToDefault();
    void revertToUnsaved();
    void revertToSavedUser();
    void copyFromOtherMap();
    void updateRevertCommands();

    const ScaleSchemesView& view() const { return view_; }
    const ColorScale& scale() const { return scale_; }
    const ScaleTable& table() const { return table_; }
    const std::string& currentScheme() const { return current_; }
    int parameter() const { return parameter_; }
    const std::string& depictedScheme() const { return depicted_; }
    bool schemeChanged() const { return schemeChanged_; }
    bool schemeSaved() const { return schemeSaved_; }
    bool unsavedUserExists() const { return unsavedUserExists_; }
    // The range of the data being shown, as the last preparation was given it.
    double dataMin() const { return dataMin_; }
    double dataMax() const { return dataMax_; }

  private:
    // Writes the map's ".sca" file when no other program changed it since it was read; when one
    // did, the file is read again (the change here is dropped) and the pilot is told.
    Status writeScaleBytes(const std::string& bytes);
    ScaleTable::Row& row() { return table_.rows[static_cast<std::size_t>(parameter_)]; }
    const ScaleTable::Row& row() const { return table_.rows[static_cast<std::size_t>(parameter_)]; }
    std::filesystem::path scaleFile() const;
    std::filesystem::path defaultsFile() const;
    ScaleDefinition definitionOf(const std::string& scheme) const;
    void chooseScheme();
    void storeAsUserScheme();
    void redraw();
    bool needsPointerAdvice() const;

    Dialogs& dialogs_;
    FileStamp scaleStamp_;  // the map's ".sca" file as it was read or last written here
    std::function<void()> redraw_;
    std::filesystem::path folder_;
    std::string mapName_;
    int parameter_ = 1;
    ScaleTable table_;
    ColorScale scale_;
    ScaleDefinition unsaved_;
    std::string current_;
    std::string depicted_;
    double dataMin_ = 0;
    double dataMax_ = 0;
    bool schemeChanged_ = false;
    bool schemeSaved_ = false;
    bool unsavedUserExists_ = false;
    bool updatingRevertCommands_ = false;
    ScaleSchemesView view_;
};

}  // namespace glidara
