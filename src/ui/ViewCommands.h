#pragma once

#include <QObject>
#include <functional>

class QActionGroup;
class QMenu;
class QWidget;

namespace glidara {

class MapView;
class Session;

// The map menu's ways of looking at the map: zoom in and out (+ and -, about the pointer),
// "Fit to Window", "Actual Size", "Centre Map" (Home) and the overlay opacity. Their keys work
// anywhere in `window`.
class ViewCommands : public QObject {
    Q_OBJECT
  public:
    ViewCommands(Session& session, MapView& map, QWidget& window, std::function<void()> rendered);

    void addItems(QMenu& menu);
    // Ticks the opacity the map is drawn with.
    void render();

  private:
    Session& session_;
    MapView& map_;
    QWidget& window_;
    std::function<void()> rendered_;
    QActionGroup* opacities_ = nullptr;
};

}  // namespace glidara
