#pragma once

namespace glidara {

// What the schedule, the status grid and the retrieval runs know about the current map and
// date's downloads. A grid refresh clears the counters and yellow flags and recounts them.
struct RunFlags {
    // No file of the current map and date has been requested or loaded yet.
    bool nothingRequested = true;
    // Files accepted and files turned down in the current retrieval run.
    int filesReceived = 0;
    int filesRejected = 0;
    // Visible time cells outside row 11 evaluated since the last refresh.
    int fieldsInSet = 0;
    // A visible cell outside rows 6 and 11 turned yellow: a run has something worth fetching.
    bool worthFetching = false;
    // Any cell, shown or hidden, turned yellow.
    bool anyDue = false;
};

}  // namespace glidara
