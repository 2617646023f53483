/*
 * Switches off, while a retrieval run is under way, the widgets and actions whose object names
 * kRunHeldControls lists, and later switches back on only the ones it switched off. hold marks
 * each control it disables with a dynamic property, and release clears that mark and enables only
 * marked controls, so a control already disabled for its own reasons stays disabled.
 */
#include "ui/RunHold.h"

#include <QAction>
#include <QWidget>
#include <functional>

#include "app/RunHeldControls.h"

namespace glidara {

namespace {

// Marks a control the run switched off, so that it alone is switched on again afterwards.
constexpr const char* kHeldProperty = "glidaraHeldByRun";

// findChildren searches all descendants, so one name may match several controls, and each of them
// is visited.
template <typename Control>
void forEachHeld(QWidget& window, const std::function<void(Control&)>& each) {
    for (const std::string_view name : kRunHeldControls) {
        const QString objectName = QString::fromUtf8(name.data(), static_cast<int>(name.size()));
        for (Control* control : window.findChildren<Control*>(objectName)) {
            each(*control);
        }
    }
}

template <typename Control>
void hold(QWidget& window) {
    forEachHeld<Control>(window, [](Control& control) {
        // An already disabled control is left unmarked, so release never enables it.
        if (control.isEnabled()) {
            control.setEnabled(false);
            control.setProperty(kHeldProperty, true);
        }
    });
}

template <typename Control>
void release(QWidget& window) {
    forEachHeld<Control>(window, [](Control& control) {
        if (control.property(kHeldProperty).toBool()) {
            // An empty QVariant removes the dynamic property altogether.
            control.setProperty(kHeldProperty, QVariant());
            control.setEnabled(true);
        }
    });
}

}  // namespace

// During a run this does nothing, so the marks stay until the run ends.
void releaseRunHold(QWidget& window, bool runUnderWay) {
    if (!runUnderWay) {
        release<QWidget>(window);
        release<QAction>(window);
    }
}

void applyRunHold(QWidget& window, bool runUnderWay) {
    if (runUnderWay) {
        hold<QWidget>(window);
        hold<QAction>(window);
    }
}

}  // namespace glidara
