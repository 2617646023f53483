#pragma once

#include <array>
#include <string_view>

namespace glidara {

// Every control of the main window and its menus that can change the map, the date, the day
// held or the program folder's files, by the name the window gives it. A retrieval run holds
// them all from its start to its end (`SelectionBar::heldByRun`), so that nothing but the run
// writes the day it fetches for; Esc, scrolling, zooming and the readout stay with the pilot.
inline constexpr std::array<std::string_view, 28> kRunHeldControls = {
    // The four choices, their lists and the time steps.
    "SeeMap", "MapCombo", "SeeDate", "DateCombo", "SeeParameter", "ParameterCombo", "SeeTime",
    "TimeCombo", "previousTime", "nextTime", "HourSlider",
    // The top row's buttons.
    "optionsButton", "colorsButton", "autoRetrieve", "retrieveDue", "accountButton",
    // The map menu: new maps, snapshots, notes and the import, and the snapshot list.
    "mnuCaptureMap", "mnuNewMapFromPicture", "mnuSaveSnapshot", "mnuReloadSnapshot", "snapshotList",
    "mnuNotes", "mnuImportTextFiles", "importChosen",
    // The map's turnpoint file and task replaced by the pilot's files.
    "mnuLoadTurnpoints", "mnuImportTask",
    // The tools that write the model grid table and the terrain files into the program folder.
    "mnuBuildGridTable", "mnuWriteTerrainFiles"};

}  // namespace glidara
