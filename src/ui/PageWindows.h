#pragma once

#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace glidara {

class HelpWindow;
class Session;
class SoundingOptionsWindow;

// The map menu's items that open pages (the soundings of the clicked point, their options,
// the help) and the windows they open, drawn from the session's view.
class PageWindows : public QObject {
    Q_OBJECT
  public:
    PageWindows(Session& session, QWidget* owner);

    // The sounding items, which head the map's menu.
    void addSoundingItems(QMenu* menu);
    // The help item, which follows the task and circles items.
    void addHelpItem(QMenu* menu);
    void render();

    HelpWindow* helpWindow() const { return help_; }
    SoundingOptionsWindow* optionsWindow() const { return options_; }

  private:
    Session& session_;
    QWidget* owner_;
    QAction* sounding_ = nullptr;
    QAction* soundingsDay_ = nullptr;
    QAction* helpItem_ = nullptr;
    HelpWindow* help_;
    SoundingOptionsWindow* options_;
};

}  // namespace glidara
