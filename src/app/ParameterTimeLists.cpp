/*
 * Keeps the selection bar's parameter and time lists in step with the day the map scene shows.
 * Whether a cell is held is read from the day's status, over the status grid's visible column
 * range. rebuild clears the lists, refills the hour labels and the parameter list, and picks a
 * parameter. It then lists that parameter's held hours in `slots_`, `zulus_` and the bar's times,
 * which share one index, and chooses the slot to show, writing the parameter and Zulu time into
 * the settings. showTimeAt and the step methods depend on those shared indices. `shownSlot_` is
 * the slot on show, while `slot_` keeps the last slot that mapped from a Zulu hour.
 */
#include "app/ParameterTimeLists.h"

#include <algorithm>
#include <utility>

#include "app/MapScene.h"
#include "app/SelectionBar.h"
#include "app/Settings.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "forecast/Catalogue.h"
#include "forecast/ForecastTime.h"
#include "retrieval/StatusGrid.h"

namespace glidara {

ParameterTimeLists::ParameterTimeLists(SelectionBar& bar, Settings& settings, MapScene& scene,
                                       const StatusGrid& grid)
    : bar_(bar), settings_(settings), scene_(scene), grid_(grid) {}

std::string ParameterTimeLists::parameterName() const {
    return parameter_ ? std::string(kParameters[static_cast<std::size_t>(*parameter_)].name)
                      : std::string();
}

bool ParameterTimeLists::holds(int parameter, int slot) const {
    return scene_.day().status.at(parameter, slot).held();
}

void ParameterTimeLists::selectParameter(std::optional<int> parameter) {
    parameter_ = parameter;
    bar_.parameterLabel =
        parameter ? std::string(kParameters[static_cast<std::size_t>(*parameter)].name) : "";
}

void ParameterTimeLists::selectSlot(std::optional<int> slot, std::string label) {
    // Only `shownSlot_` changes here; `slot_` is set by the callers that know a valid slot.
    shownSlot_ = slot;
    bar_.timeLabel = std::move(label);
}

void ParameterTimeLists::clearLists() {
    bar_.parameters.clear();
    bar_.times.clear();
    // The bar's two lists and the slot and Zulu lists are cleared together so their indices stay
    // aligned.
    slots_.clear();
    zulus_.clear();
}

void ParameterTimeLists::clear() {
    selectParameter(std::nullopt);
    selectSlot(std::nullopt, {});
    clearLists();
    bar_.forecastPeriodVisible = false;
}

// The local hour on each time column of the status grid ("2p").
void ParameterTimeLists::fillHourLabels(int offset) {
    bar_.hourLabels.fill({});
    for (int t = grid_.view().firstColumn; t <= grid_.view().lastColumn; ++t) {
        // Column `t` shows local hour t + 11 + offset, kept in 0..23 even when the sum is
        // negative. For t = 3 and offset -4 the hour is 10, giving "10a"; for t = 1 and offset -14
        // the sum -2 becomes 22, giving "10p".
        const int h = ((t + 11 + offset) % 24 + 24) % 24;
        bar_.hourLabels[static_cast<std::size_t>(t)] =
            h == 12 ? "12p" : (h < 12 ? std::to_string(h) + "a" : std::to_string(h - 12) + "p");
    }
}

// Lists the parameters the day holds; the one to show is the one named (the first held without
// a name), else the one shown before, if the day holds either.
std::optional<int> ParameterTimeLists::fillParameterList(const std::string& name) {
    std::optional<int> named;
    std::optional<int> previous;
    for (int p = 1; p <= kParameterCount; ++p) {
        bool held = false;
        // A parameter is listed when any visible column holds it; the inner loop stops at the
        // first held column.
        for (int t = grid_.view().firstColumn; t <= grid_.view().lastColumn && !held; ++t) {
            held = holds(p, t);
        }
        if (!held) {
            continue;
        }
        const std::string display(kParameters[static_cast<std::size_t>(p)].name);
        bar_.parameters.push_back(display);
        // With an empty name the first held parameter is chosen; otherwise only the one whose
        // display name matches exactly.
        if (!named && (name.empty() || display == name)) {
            named = p;
        }
        if (parameter_ == p) {
            previous = p;
        }
    }
    // The named parameter wins over the one shown before.
    return named ? named : previous;
}

// Lists the local times the day holds the parameter at, with their slots and Zulu hours.
void ParameterTimeLists::fillTimeList(int parameter, int offset) {
    for (int t = grid_.view().firstColumn; t <= grid_.view().lastColumn; ++t) {
        if (holds(parameter, t)) {
            const DownloadRecord& record = scene_.day().status.at(parameter, t);
            // Each held hour overwrites the current time, leaving the last one; rebuild then sets
            // the chosen hour's time.
            settings_.currentTime = record.validZulu();
            bar_.times.push_back(localTimeLabel(localHourOf(record.validZulu(), offset)));
            slots_.push_back(t);
            zulus_.push_back(record.validZulu());
        }
    }
}

int ParameterTimeLists::chooseSlot(const std::string& timeText,
                                   std::optional<int> previousSlot) const {
    auto held = [&](std::optional<int> t) {
        return t && std::find(slots_.begin(), slots_.end(), *t) != slots_.end();
    };
    std::optional<int> slot;
    if (!timeText.empty()) {
        // The text is read as a Zulu hour and rounded; an hour with no slot gives no slot and
        // falls through to the choice below.
        slot = slotOfZuluHour(roundToInt32(readNumber(timeText)));
    }
    if (!held(slot)) {
        // Without a time the first time holding data is chosen.
        slot = timeText.empty() ? std::optional<int>(slots_.front())
                                : (held(previousSlot) ? previousSlot : slots_.back());
    }
    return *slot;
}

bool ParameterTimeLists::rebuild(const std::string& name, const std::string& timeText) {
    const int offset = scene_.definition().zuluOffset;
    // The slot shown before is taken now so that chooseSlot can return to it.
    const std::optional<int> previousSlot = shownSlot_;
    clearLists();
    fillHourLabels(offset);
    const std::optional<int> chosen = fillParameterList(name);
    // The colour scheme is cleared whether or not a parameter is found.
    scene_.schemes().clearScheme();
    if (!chosen) {
        // On this path the lists are left empty, while `parameter_` and `shownSlot_` keep their
        // old values.
        return false;
    }
    fillTimeList(*chosen, offset);
    selectParameter(chosen);
    settings_.currentParameter = *chosen;

    const int slot = chooseSlot(timeText, previousSlot);
    const DownloadRecord& record = scene_.day().status.at(*chosen, slot);
    settings_.currentTime = record.validZulu();
    selectSlot(slot, localTimeLabel(localHourOf(record.validZulu(), offset)));
    slot_ = slot;
    bar_.forecastPeriod = trim(std::to_string(record.forecastPeriod())) + "hr";
    bar_.forecastPeriodVisible = true;
    return true;
}

void ParameterTimeLists::showTimeAt(std::size_t index) {
    settings_.currentTime = zulus_[index];
    selectSlot(slots_[index], bar_.times[index]);
    // `index` must be below heldHourCount. `slot_` keeps its value when the Zulu hour maps to no
    // slot.
    slot_ = slotOfZuluHour(settings_.currentTime).value_or(slot_);
}

std::optional<std::size_t> ParameterTimeLists::shownHourIndex() const {
    // The index is the shown slot's position in `slots_`, which is also its position in the bar's
    // times.
    const auto it = std::find(slots_.begin(), slots_.end(), shownSlot_.value_or(0));
    if (it == slots_.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(it - slots_.begin());
}

std::optional<std::size_t> ParameterTimeLists::indexOf(const std::string& label) const {
    const auto& times = bar_.times;
    const auto it = std::find(times.begin(), times.end(), label);
    if (it == times.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(it - times.begin());
}

std::optional<std::size_t> ParameterTimeLists::previousIndex() const {
    const std::optional<std::size_t> shown = shownHourIndex();
    if (!shown) {
        // With none shown, a step back goes to the last entry. At the first entry there is no step
        // back and no wrap: with four entries, index 0 gives nullopt, and none shown gives 3.
        return slots_.empty() ? std::nullopt : std::optional<std::size_t>(slots_.size() - 1);
    }
    return *shown == 0 ? std::nullopt : std::optional<std::size_t>(*shown - 1);
}

std::optional<std::size_t> ParameterTimeLists::nextIndex() const {
    const std::optional<std::size_t> shown = shownHourIndex();
    // With none shown, or at the last entry, there is no step forward.
    if (!shown || *shown + 1 == slots_.size()) {
        return std::nullopt;
    }
    return *shown + 1;
}

}  // namespace glidara
