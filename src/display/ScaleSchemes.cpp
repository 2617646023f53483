/*
 * Keeps the colour scheme of one map and parameter in step with the map's ".sca" file.
 * loadScaleTable reads the file into table_ and stamps it; row() selects the current parameter's
 * row, and definitionOf builds the default, user or unsaved scheme from it. prepareScale runs
 * before each replot: it chooses a scheme when current_ is empty and resolves the pointers against
 * the data range into scale_. Edits go through applyEdit into the unsaved copy, while saving and
 * copying write through writeScaleBytes, which rereads rather than overwrites a file changed
 * elsewhere. current_ names the scheme in use and depicted_ the scheme in use when the data was
 * first drawn; the flags record whether the difference between them has been saved.
 */
#include "display/ScaleSchemes.h"

#include "common/AtomicFile.h"
#include "common/Dialogs.h"
#include "common/FileLookup.h"
#include "common/Text.h"
#include "common/TextFile.h"

namespace glidara {

namespace fs = std::filesystem;

namespace {

// Looked up case-insensitively in the program folder, like each map's own ".sca".
constexpr const char* kDefaultsFile = "default scales.sca";

// Where a stored scheme lies in a row of the scale table.
struct SchemeFields {
    std::array<ScaleTable::Field, 3> pointers;
    std::array<ScaleTable::Field, 2> gradients;
    std::array<ScaleTable::Field, 3> descriptions;
};

// One row holds two schemes side by side, the default and the user's, each with three pointers,
// two gradients and three descriptions; these tables say which fields each scheme uses.
constexpr SchemeFields kDefaultFields{
    {ScaleTable::DefaultPointer1, ScaleTable::DefaultPointer2, ScaleTable::DefaultPointer3},
    {ScaleTable::DefaultGradient12, ScaleTable::DefaultGradient23},
    {ScaleTable::DefaultDescription1, ScaleTable::DefaultDescription2,
     ScaleTable::DefaultDescription3},
};

constexpr SchemeFields kUserFields{
    {ScaleTable::UserPointer1, ScaleTable::UserPointer2, ScaleTable::UserPointer3},
    {ScaleTable::UserGradient12, ScaleTable::UserGradient23},
    {ScaleTable::UserDescription1, ScaleTable::UserDescription2, ScaleTable::UserDescription3},
};

// Fields are copied as text, with no parsing or checking, so a blank row yields a definition with
// empty strings.
ScaleDefinition definitionFromFields(const ScaleTable::Row& row, const SchemeFields& fields) {
    ScaleDefinition d;
    for (std::size_t i = 0; i < 3; ++i) {
        d.pointers[i] = row[fields.pointers[i]];
        d.descriptions[i] = row[fields.descriptions[i]];
    }
    for (std::size_t i = 0; i < 2; ++i) {
        d.gradients[i] = row[fields.gradients[i]];
    }
    return d;
}

// Writes only the eight fields of the chosen scheme; the label, the saved choice and the other
// scheme's fields are left alone.
void putFields(ScaleTable::Row& row, const SchemeFields& fields, const ScaleDefinition& d) {
    for (std::size_t i = 0; i < 3; ++i) {
        row[fields.pointers[i]] = d.pointers[i];
        row[fields.descriptions[i]] = d.descriptions[i];
    }
    for (std::size_t i = 0; i < 2; ++i) {
        row[fields.gradients[i]] = d.gradients[i];
    }
}

}  // namespace

ScaleSchemes::ScaleSchemes(Dialogs& dialogs) : dialogs_(dialogs) {}

fs::path ScaleSchemes::scaleFile() const {
    return findNoCase(folder_, mapName_ + ".sca");
}

fs::path ScaleSchemes::defaultsFile() const {
    return findNoCase(folder_, kDefaultsFile);
}

// Does nothing until setRedraw has installed a callback.
void ScaleSchemes::redraw() {
    if (redraw_) {
        redraw_();
    }
}

// The listed parameters get a note in the default caption and, on revert, a message asking the
// pilot to set the pointers for their site.
bool ScaleSchemes::needsPointerAdvice() const {
    switch (parameter_) {
        case Parameter::ThermalStrength:
        case Parameter::BLTop:
        case Parameter::CriticalHeight:
        case Parameter::HeightVariability:
        case Parameter::WindSpeed:
        case Parameter::WindDirection:
        case Parameter::CumulusCloudbase:
        case Parameter::BLDepth:
            return true;
        default:
            return false;
    }
}

void ScaleSchemes::loadScaleTable(const fs::path& programFolder, const std::string& mapName) {
    folder_ = programFolder;
    mapName_ = mapName;
    // The stamp is taken before the read, so a change made during the read leaves the stamp older
    // than the content and is later reported as a change rather than missed.
    scaleStamp_ = stampFile(scaleFile());
    // A map without scales of its own is drawn with the defaults; only a damaged file is news.
    if (const Status read = readScaleFile(scaleFile(), table_); !read.ok() && !read.isNotFound()) {
        // On a failed read, table_ keeps whatever rows it held before, because readScaleFile
        // returns without touching it.
        dialogs_.message(read.message());
    }
}

// The delivered defaults are copied byte for byte. A status that says the file was changed
// elsewhere is not repeated, since writeScaleBytes has already told the pilot; the table is not
// reread here, which ensureMapScaleFile does.
void ScaleSchemes::createMapScaleFile() {
    dialogs_.message(kNewMapScalesMessage);
    const auto defaults = readWholeFile(defaultsFile());
    if (!defaults) {
        dialogs_.message("Could not read the default color scales \"" + defaultsFile().string() +
                         "\".");
        return;
    }
    const Status status = writeScaleBytes(*defaults);
    if (!status.ok() && !status.isChanged()) {
        dialogs_.message(status.message());
    }
}

// With no map loaded, nothing counts as changed.
bool ScaleSchemes::scaleFileChanged() const {
    return !mapName_.empty() && stampFile(scaleFile()) != scaleStamp_;
}

// On a conflict the table and stamp are reloaded and current_ is cleared, so chooseScheme picks
// again from the row as it now stands on disk; the bytes passed in are discarded.
Status ScaleSchemes::writeScaleBytes(const std::string& bytes) {
    const Status written = replaceFileIfUnchanged(scaleFile(), bytes, scaleStamp_);
    if (written.isChanged()) {
        loadScaleTable(folder_, mapName_);
        current_.clear();
        dialogs_.message("The color scales \"" + scaleFile().filename().string() +
                         "\" were changed by another program, so they have been read again and "
                         "this change was not saved.");
        chooseScheme();
    }
    return written;
}

// The existence check ignores case, so a file "ALPS.SCA" counts for the map "alps" and is not
// replaced.
void ScaleSchemes::ensureMapScaleFile() {
    if (mapName_.empty() || existsNoCase(folder_, mapName_ + ".sca")) {
        return;
    }
    createMapScaleFile();
    loadScaleTable(folder_, mapName_);
}

// An out-of-range number keeps the old parameter but still clears current_, so the next
// prepareScale chooses a scheme again. Rows are indexed by parameter number, so row 0 is never
// selected.
void ScaleSchemes::setParameter(int parameter) {
    if (parameter >= 1 && parameter <= kParameterCount) {
        parameter_ = parameter;
    }
    current_.clear();
}

// Any name other than the user or unsaved scheme, including an empty current_, reads the default
// fields.
ScaleDefinition ScaleSchemes::definitionOf(const std::string& scheme) const {
    if (scheme == kUser) {
        return definitionFromFields(row(), kUserFields);
    }
    if (scheme == kUnsaved) {
        return unsaved_;
    }
    return definitionFromFields(row(), kDefaultFields);
}

// The first call after a clear chooses a scheme; later calls keep it and only resolve it against
// the new data range.
void ScaleSchemes::prepareScale(double dataMin, double dataMax) {
    dataMin_ = dataMin;
    dataMax_ = dataMax;
    if (current_.empty()) {
        chooseScheme();
    } else {
        resolvePointers();
    }
}

// The user scheme is used only when its first pointer is stored and the row's saved choice names
// it; otherwise the default is used. Choosing resets the baseline: depicted_ equals current_,
// nothing is unsaved, and the unsaved copy no longer counts as available.
void ScaleSchemes::chooseScheme() {
    if (!row()[ScaleTable::UserPointer1].empty() && row()[ScaleTable::SavedScheme] == kUser) {
        current_ = kUser;
        view_.caption = " User Defined Color Scheme ";
    } else {
        current_ = kDefault;
        view_.caption = std::string(" Dr. Tarvels Default Color Scheme ") +
                        (needsPointerAdvice() ? "(Please adjust pointers to suit)" : "");
    }
    depicted_ = current_;
    resolvePointers();
    updateRevertCommands();
    schemeSaved_ = true;
    schemeChanged_ = false;
    unsavedUserExists_ = false;
}

// The revert commands, including their all-zero check, look at scale_ as it stood before this
// call; the current definition is resolved after them.
void ScaleSchemes::resolvePointers() {
    updateRevertCommands();
    scale_.resolve(definitionOf(current_), dataMin_, dataMax_);
}

// The flag makes a nested call, such as one reached through redraw(), return at once while this
// one runs. Each scheme disables reverting to itself; saved-user needs a stored first user pointer
// and unsaved needs a snapshot. An empty current_ leaves the three flags as they were.
void ScaleSchemes::updateRevertCommands() {
    if (updatingRevertCommands_) {
        return;
    }
    updatingRevertCommands_ = true;
    const bool userSaved = !row()[ScaleTable::UserPointer1].empty();
    if (current_ == kUser) {
        view_.revertToDefaultEnabled = true;
        view_.revertToUnsavedEnabled = unsavedUserExists_;
        view_.revertToSavedUserEnabled = false;
    } else if (current_ == kDefault) {
        view_.revertToDefaultEnabled = false;
        view_.revertToUnsavedEnabled = unsavedUserExists_;
        view_.revertToSavedUserEnabled = userSaved;
    } else if (current_ == kUnsaved) {
        view_.revertToDefaultEnabled = true;
        view_.revertToUnsavedEnabled = false;
        view_.revertToSavedUserEnabled = userSaved;
    }
    // A row whose pointers all resolved to 0 was never filled in: take the defaults, in memory
    // only (drawing never writes the map's file; saving a scheme writes them with it).
    if (scale_.resolved() && scale_.min() == 0 && scale_.mid() == 0 && scale_.max() == 0) {
        // When the defaults cannot be read, the pilot has already been told and the scale stays as
        // resolved.
        if (loadDefaultRow()) {
            scale_.resolve(definitionOf(current_), dataMin_, dataMax_);
            redraw();
        }
    }
    updatingRevertCommands_ = false;
}

// Stores current_ as the row's saved choice, then writes the whole table; the changed and saved
// flags settle only when the write succeeds.
Status ScaleSchemes::saveScaleTable() {
    row()[ScaleTable::SavedScheme] = current_;
    const Status status = writeScaleBytes(scaleFileBytes(table_));
    if (!status.ok()) {
        if (!status.isChanged()) {
            dialogs_.message(status.message());
        }
        return status;
    }
    schemeChanged_ = false;
    schemeSaved_ = true;
    return status;
}

// The delivered file needs at least parameter_ lines; parameter p is read from line p (index p -
// 1). Only the label and the default scheme's fields are replaced.
bool ScaleSchemes::loadDefaultRow() {
    const fs::path file = defaultsFile();
    const auto lines = readTextLines(file);
    if (!lines || lines->size() < static_cast<std::size_t>(parameter_)) {
        dialogs_.message("The default color scales \"" + file.string() +
                         "\" are missing or have no line for " +
                         std::string(kParameters[static_cast<std::size_t>(parameter_)].name) +
                         "; the color scale was left as it was.");
        return false;
    }
    const ScaleTable::Row defaults =
        splitScaleLine((*lines)[static_cast<std::size_t>(parameter_) - 1]);
    // The default scheme and the label come from the defaults; the saved choice and the user's
    // scheme stay.
    row()[ScaleTable::Label] = defaults[ScaleTable::Label];
    putFields(row(), kDefaultFields, definitionFromFields(defaults, kDefaultFields));
    return true;
}

// The snapshot reads pointer text back from the resolved scale, so unsaved_ keeps the pointers as
// scale_ reports them, not as passed in.
void ScaleSchemes::applyEdit(const ScaleDefinition& shown) {
    scale_.resolve(shown, dataMin_, dataMax_);
    snapshotUnsaved();
    markUnsaved();
    schemeChanged_ = true;
    schemeSaved_ = false;
}

void ScaleSchemes::snapshotUnsaved() {
    for (int i = 0; i < 3; ++i) {
        unsaved_.pointers[static_cast<std::size_t>(i)] = scale_.pointerText(i);
    }
    unsaved_.gradients = scale_.definition().gradients;
    unsaved_.descriptions = scale_.definition().descriptions;
    unsavedUserExists_ = true;
}

void ScaleSchemes::markUnsaved() {
    current_ = kUnsaved;
    view_.caption = " Unsaved User Defined Color Scheme ";
}

// Descriptions and gradients are trimmed before storing; pointers come from the resolved scale.
// The row is changed in memory before the write; if another program changed the file, the reread
// replaces it. depicted_ becomes the user scheme only after a successful write, making it the new
// baseline.
void ScaleSchemes::storeAsUserScheme() {
    view_.caption = " User Defined Color Scheme ";
    current_ = kUser;
    ScaleTable::Row& r = row();
    r[ScaleTable::SavedScheme] = kUser;
    ScaleDefinition user = scale_.definition();
    for (std::size_t i = 0; i < 3; ++i) {
        user.pointers[i] = scale_.pointerText(static_cast<int>(i));
        user.descriptions[i] = trim(user.descriptions[i]);
    }
    for (std::string& gradient : user.gradients) {
        gradient = trim(gradient);
    }
    putFields(r, kUserFields, user);
    const Status status = writeScaleBytes(scaleFileBytes(table_));
    if (!status.ok()) {
        if (!status.isChanged()) {
            dialogs_.message(status.message());
        }
        return;
    }
    schemeSaved_ = true;
    unsavedUserExists_ = false;
    schemeChanged_ = false;
    depicted_ = kUser;
}

// Unsaved edits, or the user scheme chosen where defaults were depicted, are written as the user
// scheme; going from a depicted user scheme to the default only records the new choice. Any other
// combination writes nothing.
void ScaleSchemes::saveUserScheme() {
    if (current_ == kUnsaved || (depicted_ == kDefault && current_ == kUser)) {
        storeAsUserScheme();
    } else if (depicted_ == kUser && current_ == kDefault) {
        (void)saveScaleTable();
    }
}

// "\r" separates the paragraphs of the question; both scheme names appear in it twice.
std::string ScaleSchemes::schemeMessage() const {
    const std::string name(kParameters[static_cast<std::size_t>(parameter_)].name);
    return "The Color Scheme on the map used for " + name + " ( " + current_ +
           " ) is now different from the " + depicted_ +
           " Color Scheme that was being used for this Blipmap parameter when the current data "
           "was originally depicted on this map.\r\rWould you like to save this " +
           current_ +
           " Color Scheme as the Color Scheme to use in representing this parameter at this "
           "location?\r" +
           depicted_ + " Color Scheme will still be available.";
}

// The pilot is asked only when there is a change not yet saved; the result is always true.
bool ScaleSchemes::offerToSaveScheme(bool keepChangedFlag) {
    if (schemeChanged_ && !schemeSaved_ && dialogs_.askYesNo(schemeMessage(), true)) {
        saveUserScheme();
    }
    if (!keepChangedFlag) {
        schemeChanged_ = false;
    }
    return true;
}

// Clearing current_ after the offer makes the next prepareScale choose afresh from the row, which
// now includes anything just saved.
void ScaleSchemes::clearScheme() {
    offerToSaveScheme();
    current_.clear();
}

// The change counts as unsaved unless the defaults were the depicted scheme. The default fields
// are refreshed from the delivered file before resolving; if that read fails, the row's current
// default fields are used.
void ScaleSchemes::revertToDefault() {
    schemeChanged_ = depicted_ != kDefault;
    schemeSaved_ = depicted_ == kDefault;
    current_ = kDefault;
    std::string note;
    if (needsPointerAdvice()) {
        dialogs_.message(
            "Dr Tarvel recommends that you, the user, modify the values of the color change "
            "pointers for this parameter to suit your flying site.  Please modify the pointer "
            "locations accordingly after the color scheme is loaded.");
        note = "(Please adjust pointer to suit)";
    }
    view_.caption = " Dr. Tarvels Default Color Scheme " + note;
    loadDefaultRow();
    resolvePointers();
    redraw();
}

// Uses the last snapshot in unsaved_ exactly as it was taken.
void ScaleSchemes::revertToUnsaved() {
    view_.caption = " Unsaved User Defined Color Scheme ";
    current_ = kUnsaved;
    // The edits are in use again and still unsaved.
    schemeChanged_ = true;
    schemeSaved_ = false;
    resolvePointers();
    redraw();
}

void ScaleSchemes::revertToSavedUser() {
    schemeChanged_ = depicted_ != kUser;
    schemeSaved_ = depicted_ == kUser;
    view_.caption = " User Defined Color Scheme ";
    current_ = kUser;
    resolvePointers();
    redraw();
}

// Asks until it gets a usable name; an empty answer or a cancel ends the command. The special
// answer maps to the delivered defaults file's base name. Names containing a path separator are
// refused, so the lookup stays inside the program folder.
void ScaleSchemes::copyFromOtherMap() {
    std::string name;
    for (;;) {
        const auto answer = dialogs_.ask(
            "What map do you want to copy the color scales info from? (Type Dr Tarvel for Dr "
            "Tarvels defaults)");
        name = answer ? trim(*answer) : std::string();
        if (name.empty()) {
            return;
        }
        if (toUpper(name) == "DR TARVEL") {
            name = "Default scales";
        }
        if (name.find_first_of("/\\") != std::string::npos) {
            dialogs_.message("A map name cannot contain \"/\" or \"\\\": " + name);
            continue;
        }
        if (!existsNoCase(folder_, name + ".sca")) {
            dialogs_.message("No map file by the name of " + name);
            continue;
        }
        break;
    }
    // The comparison ignores case, so choosing this map under any capitalisation copies nothing.
    if (equalsNoCase(name, mapName_)) {
        dialogs_.message("The map " + name +
                         " already uses these color scales; nothing was copied.");
        return;
    }
    if (!dialogs_.askYesNo("Are you sure to use the color scales of all parameters from the map " +
                               name + " for this map?",
                           true)) {
        return;
    }
    const fs::path source = findNoCase(folder_, name + ".sca");
    const auto bytes = readWholeFile(source);
    if (!bytes) {
        dialogs_.message("Could not read \"" + source.string() + "\".");
        return;
    }
    const Status status = writeScaleBytes(*bytes);
    if (!status.ok()) {
        if (!status.isChanged()) {
            dialogs_.message(status.message());
        }
        return;
    }
    // A successful write does not reload the table, so the copied contents are read here; with
    // current_ cleared, chooseScheme then picks from the new row.
    readScaleFile(scaleFile(), table_);
    current_.clear();
    unsavedUserExists_ = false;
    chooseScheme();
    updateRevertCommands();
    redraw();
}

}  // namespace glidara
