#pragma once

#include <QWidget>
#include <vector>

#include "app/SelectionBar.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;

namespace glidara {

class HourSlider;
class Session;

// The row above the map: the map, date, parameter and time choices with their lists, the time
// steps, the forecast period, the wait notice, the data grid switch, the auto-retrieve box and
// the retrieve and account buttons. It draws the session's selection bar and forwards clicks;
// the choices' lists are children of `parent`, so that they drop over the map below the row.
class TopRow : public QWidget {
    Q_OBJECT
  public:
    TopRow(Session& session, QWidget* parent);

    // Redraws the row from the session's view state.
    void render();
    // Puts the lists above the widgets created after the row.
    void raiseLists();

  protected:
    // The pointer over a choice's label closes the other lists.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Choice {
        SelectionBar::List list;
        QPushButton* label;
        QListWidget* items;
    };

    void createChoices(QHBoxLayout* row);
    void createStatus(QHBoxLayout* row);
    void createButtons(QHBoxLayout* row);
    // The buttons go on the choices' line when the row is wide enough for both, else on a
    // line of their own below it, so that nothing is squeezed over anything else.
    void placeButtons();
    void addChoice(SelectionBar::List list, const char* name, const char* listName,
                   QHBoxLayout* row);
    QPushButton* addTimeStep(const QString& caption, const char* name, QHBoxLayout* row);
    void chosen(SelectionBar::List list, const QString& text);
    void toggleOptions();

    void renderChoice(const Choice& choice, const SelectionBar& bar);
    void dropList(const Choice& choice);
    void renderButtons(const SelectionBar& bar);

    Session& session_;
    std::vector<Choice> choices_;
    QPushButton* previousTime_ = nullptr;
    QPushButton* nextTime_ = nullptr;
    HourSlider* hourSlider_ = nullptr;
    QLabel* forecastPeriod_ = nullptr;
    QHBoxLayout* choicesLine_ = nullptr;
    QHBoxLayout* buttonsLine_ = nullptr;
    QWidget* buttons_ = nullptr;
    QLabel* wait_ = nullptr;
    QPushButton* optionsButton_ = nullptr;
    QPushButton* colorsButton_ = nullptr;
    QCheckBox* autoRetrieve_ = nullptr;
    QPushButton* retrieveDue_ = nullptr;
    QPushButton* accountButton_ = nullptr;
};

}  // namespace glidara
