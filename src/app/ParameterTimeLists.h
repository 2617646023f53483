#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace glidara {

class MapScene;
class StatusGrid;
struct SelectionBar;
struct Settings;

// The parameter and time lists of the selection bar: the parameters the day shown holds, the
// local hours the shown one is held at (with their time slots and Zulu hours), which of them
// is shown, and the steps from one held hour to the next.
class ParameterTimeLists {
  public:
    ParameterTimeLists(SelectionBar& bar, Settings& settings, MapScene& scene,
                       const StatusGrid& grid);

    // The parameter (a row) shown, if any, and its name ("" for none).
    std::optional<int> parameter() const { return parameter_; }
    std::string parameterName() const;
    // The time slot of the last hour shown.
    int slot() const { return slot_; }
    // The hours the time list holds, and the index of the one shown.
    std::size_t heldHourCount() const { return slots_.size(); }
    std::optional<std::size_t> shownHourIndex() const;
    // The index of a time-list label, and of the hours before and after the one shown (the
    // last one when none is shown and a step back is asked).
    std::optional<std::size_t> indexOf(const std::string& label) const;
    std::optional<std::size_t> previousIndex() const;
    std::optional<std::size_t> nextIndex() const;

    // Fills both lists for the day shown: the parameter named (the first held without a name,
    // else the one shown before) at the Zulu hour of `timeText`, or the nearest hour held.
    // False when the day holds no parameter.
    bool rebuild(const std::string& name, const std::string& timeText);
    // The parameter shown, with its label; none clears it.
    void selectParameter(std::optional<int> parameter);
    // Shows the time-list entry `index`.
    void showTimeAt(std::size_t index);
    // No parameter or time: empty labels and lists.
    void clear();

  private:
    void selectSlot(std::optional<int> slot, std::string label);
    void clearLists();
    void fillHourLabels(int offset);
    std::optional<int> fillParameterList(const std::string& name);
    void fillTimeList(int parameter, int offset);
    // The hour to show of the parameter just listed.
    int chooseSlot(const std::string& timeText, std::optional<int> previousSlot) const;
    bool holds(int parameter, int slot) const;

    SelectionBar& bar_;
    Settings& settings_;
    MapScene& scene_;
    const StatusGrid& grid_;
    std::optional<int> parameter_;
    std::optional<int> shownSlot_;
    std::vector<int> slots_;
    std::vector<int> zulus_;
    int slot_ = 0;
};

}  // namespace glidara
