/*
 * Steps the selection through its held hours on each timer tick while playing. play, toggle and
 * tick each need at least two held hours, and tick stops playing once fewer remain.
 */
#include "app/HourPlayer.h"

#include <algorithm>
#include <cmath>

#include "app/SelectionFlow.h"

namespace glidara {

void HourPlayer::play() {
    playing_ = selection_.heldHourCount() >= 2;
}

void HourPlayer::toggle() {
    if (playing_) {
        pause();
    } else {
        play();
    }
}

void HourPlayer::setSecondsPerHour(double seconds) {
    // A value that is no number keeps the pace there is.
    if (std::isfinite(seconds)) {
        secondsPerHour_ = std::clamp(seconds, kFastest, kSlowest);
    }
}

int HourPlayer::intervalMs() const {
    // For example, 0.5 seconds gives 500 ms and 3 seconds gives 3000 ms.
    return static_cast<int>(std::lround(secondsPerHour_ * 1000));
}

void HourPlayer::tick() {
    if (!playing_) {
        return;
    }
    if (selection_.heldHourCount() < 2) {
        playing_ = false;
        return;
    }
    selection_.stepHour();
}

}  // namespace glidara
