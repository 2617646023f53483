/*
 * Drives the "Sounding Options" window. open copies the given settings into options_ and into the
 * view's texts and source, and the click, choice and edit handlers then change both together, so
 * open is what gives them real settings to start from. After each accepted change the whole
 * options_ goes to the store callback. Hours and start hour are asked for through the dialogs
 * object, repeating until a value in range or a cancel.
 */
#include "pages/SoundingOptionsForm.h"

#include <cmath>

#include "common/Dialogs.h"
#include "common/Numbers.h"
#include "common/Text.h"

namespace glidara {

namespace {

constexpr const char* kHoursPrompt =
    "How consecutive sounding hours do you want to load for viewing soundings for a whole day. "
    "(1-18)";
constexpr const char* kStartPrompt =
    "What Zulu time do you want to start your day soundings at? (0-23)";
constexpr const char* kTitle = "Sounding Options";

}  // namespace

SoundingOptionsForm::SoundingOptionsForm(Dialogs& dialogs, Store store)
    : dialogs_(dialogs), store_(std::move(store)) {}

void SoundingOptionsForm::open(const SoundingOptions& current) {
    options_ = current;
    view_.visible = true;
    view_.hoursText = std::to_string(options_.numHours);
    view_.startText = std::to_string(options_.zStartHour);
    // Any model other than the three fixed names is shown as the User source, with the model text
    // put in the UserSource box.
    const std::string& model = options_.soundModel;
    if (model == "RUC2") {
        view_.source = SoundSource::RUC2;
    } else if (model == "MAPS") {
        view_.source = SoundSource::Maps;
    } else if (model == "RAOB") {
        view_.source = SoundSource::RAOB;
    } else {
        view_.source = SoundSource::User;
        view_.userSource = model;
    }
}

void SoundingOptionsForm::close() {
    view_.visible = false;
}

std::optional<int> SoundingOptionsForm::askWhole(const std::string& prompt, int current, int low,
                                                 int high) {
    // Repeats until an answer in range: "7.9" truncates to 7 and is accepted for 1..18, while "19"
    // asks again. A cancelled, empty or blank answer returns no value, so nothing changes and
    // nothing is stored.
    for (;;) {
        const auto answer = dialogs_.ask(prompt, std::to_string(current), kTitle);
        if (!answer || trim(*answer).empty()) {
            return std::nullopt;
        }
        const double whole = std::trunc(readNumber(*answer));
        if (whole >= low && whole <= high) {
            return static_cast<int>(whole);
        }
    }
}

void SoundingOptionsForm::hoursClicked() {
    if (const auto hours = askWhole(kHoursPrompt, options_.numHours, 1, 18)) {
        options_.numHours = *hours;
        view_.hoursText = std::to_string(*hours);
        stored();
    }
}

void SoundingOptionsForm::startClicked() {
    if (const auto hour = askWhole(kStartPrompt, options_.zStartHour, 0, 23)) {
        options_.zStartHour = *hour;
        view_.startText = std::to_string(*hour);
        stored();
    }
}

void SoundingOptionsForm::chooseSource(SoundSource source) {
    view_.source = source;
    switch (source) {
        case SoundSource::RUC2:
            options_.soundModel = "RUC2";
            break;
        case SoundSource::Maps:
            options_.soundModel = "MAPS";
            break;
        case SoundSource::RAOB:
            options_.soundModel = "RAOB";
            break;
        case SoundSource::User:
            // User takes whatever text the box already holds, which may be empty.
            options_.soundModel = view_.userSource;
            break;
    }
    stored();
}

void SoundingOptionsForm::userSourceEdited(const std::string& text) {
    view_.userSource = text;
    // While another source is chosen, an edit is kept only in the view and becomes the model once
    // User is chosen.
    if (view_.source == SoundSource::User) {
        options_.soundModel = text;
        stored();
    }
}

void SoundingOptionsForm::stored() {
    if (store_) {
        store_(options_);
    }
}

}  // namespace glidara
