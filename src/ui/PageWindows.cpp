/*
 * Adds map-menu actions whose clicks go straight to the session, and creates the help and sounding
 * options windows once, both owned by the same widget. render reads the session's view again on
 * every call: it sets the captions, the enabled state and the tooltips of the actions that exist,
 * shows or hides the help window, and has the options window redraw itself.
 */
#include "ui/PageWindows.h"

#include <QAction>
#include <QMenu>

#include "app/Session.h"
#include "ui/HelpWindow.h"
#include "ui/QtText.h"
#include "ui/SoundingOptionsWindow.h"

namespace glidara {

PageWindows::PageWindows(Session& session, QWidget* owner)
    : QObject(owner), session_(session), owner_(owner) {
    // The help window tells the session when it closes; if it did not, helpVisible would stay true
    // and the next render would show it again.
    help_ = new HelpWindow([this] { session_.helpClosed(); }, owner_);
    options_ = new SoundingOptionsWindow(session_.soundingOptions(), owner_);
}

void PageWindows::addSoundingItems(QMenu* menu) {
    // Disabled items explain themselves.
    menu->setToolTipsVisible(true);
    sounding_ = menu->addAction(tr("Sounding for this time"), this,
                                [this] { session_.openSoundings(false); });
    sounding_->setObjectName("mnuSounding");
    soundingsDay_ = menu->addAction(tr("Soundings here for whole day"), this,
                                    [this] { session_.openSoundings(true); });
    soundingsDay_->setObjectName("mnuSoundingsDay");
    QAction* options =
        menu->addAction(tr("Sounding Options"), this, [this] { session_.openSoundingOptions(); });
    options->setObjectName("mnuSoundingOptions");
}

void PageWindows::addHelpItem(QMenu* menu) {
    helpItem_ = menu->addAction(tr("Help"), this, [this] { session_.showHelp(); });
    helpItem_->setObjectName("mnuHelp");
}

void PageWindows::render() {
    const PointMenu& menu = session_.view().pointMenu;
    // Either group of items may not have been added yet, so each one is checked before it is
    // touched.
    if (sounding_ != nullptr) {
        sounding_->setText(qs(menu.soundingCaption));
        sounding_->setEnabled(menu.soundingsEnabled);
        sounding_->setToolTip(qs(menu.soundingsTooltip));
        // The day item shares the enabled state and tooltip of the first item; its caption stays
        // fixed.
        soundingsDay_->setEnabled(menu.soundingsEnabled);
        soundingsDay_->setToolTip(qs(menu.soundingsTooltip));
    }
    if (helpItem_ != nullptr) {
        helpItem_->setEnabled(menu.helpEnabled);
        helpItem_->setToolTip(qs(menu.helpTooltip));
    }
    const bool helpShown = session_.view().helpVisible;
    // The window is shown only on a transition, so its document is loaded once each time it opens
    // and not on every render.
    if (helpShown && !help_->isVisible()) {
        help_->showDocument(session_.helpDocument());
    } else if (!helpShown && help_->isVisible()) {
        help_->hide();
    }
    options_->render();
}

}  // namespace glidara
