#pragma once

#include <functional>
#include <optional>
#include <string>

#include "pages/SoundingUrl.h"

namespace glidara {

class Dialogs;

// The data sources the "Sounding Options" window offers; User is the pilot's own text.
enum class SoundSource { RUC2, Maps, RAOB, User };

// What the "Sounding Options" window shows.
struct SoundingOptionsView {
    bool visible = false;
    std::string hoursText;  // the "Hours to load" box
    std::string startText;  // the "Zulu Start Time" box
    SoundSource source = SoundSource::RUC2;
    std::string userSource;  // the UserSource box
};

// The "Sounding Options" window: the hours and the Zulu start of a day of soundings, and the
// data source. Every change is handed to `store`, which keeps it in the settings file.
class SoundingOptionsForm {
  public:
    using Store = std::function<void(const SoundingOptions&)>;

    SoundingOptionsForm(Dialogs& dialogs, Store store);

    // Opens the window showing the current settings.
    void open(const SoundingOptions& current);
    void close();
    // The "Hours to load" box was clicked: asks for 1..18 hours.
    void hoursClicked();
    // The "Zulu Start Time" box was clicked: asks for a Zulu hour 0..23.
    void startClicked();
    // The pilot chose a source option.
    void chooseSource(SoundSource source);
    // The pilot edited the UserSource box.
    void userSourceEdited(const std::string& text);

    const SoundingOptionsView& view() const { return view_; }
    const SoundingOptions& options() const { return options_; }

  private:
    // Asks until the whole part of the answer lies in low..high; no value when cancelled.
    std::optional<int> askWhole(const std::string& prompt, int current, int low, int high);
    void stored();

    Dialogs& dialogs_;
    Store store_;
    SoundingOptions options_;
    SoundingOptionsView view_;
};

}  // namespace glidara
