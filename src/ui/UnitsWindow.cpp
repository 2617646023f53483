/*
 * Keeps a window of combo boxes, one for the units preset and one per quantity, in step with the
 * session's units. The row table drives both construction and the two choice handlers. It pairs
 * each box with a `Units` member pointer, so one loop can read or write every quantity. `render`
 * copies the session's units into the boxes with their signals blocked. `choosePreset` and
 * `chooseUnit` write new units to the session, call `render`, then call the `rendered` callback.
 */
#include "ui/UnitsWindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>

#include "app/Session.h"
#include "display/Units.h"
#include "ui/ChildWindow.h"
#include "ui/QtText.h"

namespace glidara {

namespace {

struct QuantityRow {
    Quantity quantity;
    const char* caption;
    const char* name;
    // Member pointer, so one loop can read or write the matching field of any `Units` value.
    Unit Units::*field;
};

// Row i here and box i of `quantities_` always name the same quantity; the constructor, `render`
// and `chooseUnit` all rely on that index match.
constexpr std::array<QuantityRow, 5> kRows = {{
    {Quantity::VerticalSpeed, "Vertical speed", "VerticalSpeedUnit", &Units::verticalSpeed},
    {Quantity::Height, "Height", "HeightUnit", &Units::height},
    {Quantity::HorizontalSpeed, "Horizontal speed", "SpeedUnit", &Units::horizontalSpeed},
    {Quantity::Distance, "Distance", "DistanceUnit", &Units::distance},
    {Quantity::Temperature, "Temperature", "TemperatureUnit", &Units::temperature},
}};

// The preset list's last entry, shown while the units are the pilot's own mix.
constexpr int kOwnChoice = static_cast<int>(std::size(kUnitsPresets));

}  // namespace

UnitsWindow::UnitsWindow(Session& session, std::function<void()> rendered, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), rendered_(std::move(rendered)) {
    setObjectName("Units");
    setWindowTitle(tr("Units"));
    auto* form = new QFormLayout(this);
    preset_ = new QComboBox(this);
    preset_->setObjectName("UnitsPreset");
    for (const UnitsPreset preset : kUnitsPresets) {
        preset_->addItem(qs(std::string(presetCaption(preset))));
    }
    preset_->addItem(tr("Own choice"));
    form->addRow(tr("Units:"), preset_);
    connect(preset_, &QComboBox::activated, this, &UnitsWindow::choosePreset);
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        auto* box = new QComboBox(this);
        box->setObjectName(kRows[i].name);
        for (const Unit unit : unitsFor(kRows[i].quantity)) {
            // Each item carries its enum value as data, which `render` finds with `findData` and
            // `chooseUnit` reads back with `currentData`.
            box->addItem(qs(std::string(unitSymbol(unit))), static_cast<int>(unit));
        }
        form->addRow(tr(kRows[i].caption) + ':', box);
        connect(box, &QComboBox::activated, this, &UnitsWindow::chooseUnit);
        quantities_[i] = box;
    }
    // Fills the boxes from the settings before the window is first shown.
    render();
}

void UnitsWindow::showInFront() {
    render();
    showOverOwner(this);
}

void UnitsWindow::render() {
    const Units& units = session_.settings().units;
    const QSignalBlocker blockPreset(preset_);
    const auto preset = presetOf(units);
    // The own-choice entry is offered only while it is what the units are.
    const bool own = !preset.has_value();
    // `presetOf` gives no value for a mix that matches no preset, and the last entry, own choice,
    // is then selected.
    preset_->setCurrentIndex(own ? kOwnChoice : static_cast<int>(*preset));
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        QComboBox* box = quantities_[i];
        const QSignalBlocker block(box);
        // A unit missing from the box's items makes `findData` return -1, which leaves the box
        // with no selection.
        box->setCurrentIndex(box->findData(static_cast<int>(units.*kRows[i].field)));
    }
}

void UnitsWindow::choosePreset(int index) {
    // Own choice, or any index past the presets, changes nothing: `render` puts the box back to
    // what the settings hold, so own choice shows only while the units match no preset.
    if (index < 0 || index >= kOwnChoice) {
        render();  // the own choice is made unit by unit
        return;
    }
    session_.setUnits(unitsOf(kUnitsPresets[static_cast<std::size_t>(index)]));
    render();
    rendered_();
}

void UnitsWindow::chooseUnit() {
    Units units = session_.settings().units;
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        // All five boxes are read, not only the one changed, so the units written are the mix the
        // boxes show together.
        units.*kRows[i].field = static_cast<Unit>(quantities_[i]->currentData().toInt());
    }
    session_.setUnits(units);
    // Runs after `setUnits` so the preset box switches to the preset the new mix matches, or to
    // own choice.
    render();
    rendered_();
}

}  // namespace glidara
