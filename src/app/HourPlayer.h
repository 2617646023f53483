#pragma once

#include <string>

namespace glidara {

class SelectionFlow;

// Plays the day's held hours one after the other, looping, at a chosen pace. The window's timer
// calls tick(); each step goes through the selection, so the time label, the time list, the
// slider and the arrows stay in step. Playing never fetches or writes anything.
class HourPlayer {
  public:
    static constexpr double kFastest = 0.5;  // seconds per hour
    static constexpr double kSlowest = 3;

    explicit HourPlayer(SelectionFlow& selection) : selection_(selection) {}

    bool playing() const { return playing_; }
    // Play starts only when there are at least two hours to step through.
    void play();
    void pause() { playing_ = false; }
    void toggle();
    // The caption of the Play/Pause button: what pressing it would do.
    std::string caption() const { return playing_ ? "Pause" : "Play"; }

    double secondsPerHour() const { return secondsPerHour_; }
    // Kept within kFastest..kSlowest.
    void setSecondsPerHour(double seconds);
    int intervalMs() const;

    // One step: the next held hour. With fewer than two hours held the playing stops.
    void tick();

  private:
    SelectionFlow& selection_;
    bool playing_ = false;
    double secondsPerHour_ = 1;
};

}  // namespace glidara
