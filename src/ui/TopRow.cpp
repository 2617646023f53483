/*
 * Builds the row above the map and redraws it from the session's SelectionBar and MainView. Clicks
 * go to the selection flow or to session methods, and render sets controls without calling back.
 * Each choice is a label button paired with a hidden QListWidget parented to the row's parent, and
 * bar.open names the list that is shown. The buttons sit in one container that placeButtons moves
 * between the choices' line and a second line whenever the row is resized or redrawn.
 */
#include "ui/TopRow.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/Session.h"
#include "ui/HourSlider.h"
#include "ui/QtText.h"

namespace glidara {

namespace {

// What the selection bar holds for one choice: the label's text and the list's entries.
struct ChoiceView {
    // Both members refer into the bar given to viewOf, so a ChoiceView must not outlive that bar.
    const std::string& label;
    const std::vector<std::string>& entries;
};

// Time and every other value, None included, take the default and give the time label and entries.
ChoiceView viewOf(SelectionBar::List list, const SelectionBar& bar) {
    switch (list) {
        case SelectionBar::List::Map:
            return {bar.mapLabel, bar.maps};
        case SelectionBar::List::Date:
            return {bar.dateLabel, bar.dates};
        case SelectionBar::List::Parameter:
            return {bar.parameterLabel, bar.parameters};
        default:
            return {bar.timeLabel, bar.times};
    }
}

// Refills a list only when its entries changed: refilling resets its scroll position.
void fillList(QListWidget* list, const std::vector<std::string>& entries) {
    QStringList items;
    for (const std::string& entry : entries) {
        items << qs(entry);
    }
    // Counts are compared first, then texts in order, so the same entries in a new order still
    // refill the list.
    bool same = list->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i) {
        same = list->item(i)->text() == items[i];
    }
    if (!same) {
        list->clear();
        list->addItems(items);
    }
}

}  // namespace

TopRow::TopRow(Session& session, QWidget* parent) : QWidget(parent), session_(session) {
    // The row never asks the window to grow: longer captions share the width the pilot gave.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    choicesLine_ = new QHBoxLayout();
    buttonsLine_ = new QHBoxLayout();
    // The leading stretch puts the buttons at the right end when they sit on this line.
    buttonsLine_->addStretch(1);
    lines->addLayout(choicesLine_);
    lines->addLayout(buttonsLine_);
    createChoices(choicesLine_);
    createStatus(choicesLine_);
    buttons_ = new QWidget(this);
    auto* buttons = new QHBoxLayout(buttons_);
    buttons->setContentsMargins(0, 0, 0, 0);
    createButtons(buttons);
    // The buttons start on the choices' line, and placeButtons moves them once the row has a
    // width.
    choicesLine_->addWidget(buttons_);
}

void TopRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The base call runs first, so width() is already the new width when placeButtons uses it.
    placeButtons();
}

void TopRow::placeButtons() {
    // Adds every item's width hint plus spacing, leaving out the buttons container. For example,
    // choices of 700 and buttons of 420 need 1120, so at a width of 1100 the buttons drop to the
    // second line.
    int choices = 0;
    for (int i = 0; i < choicesLine_->count(); ++i) {
        QLayoutItem* item = choicesLine_->itemAt(i);
        if (item->widget() != buttons_) {
            choices += item->sizeHint().width() + choicesLine_->spacing();
        }
    }
    const bool together = width() >= choices + buttons_->sizeHint().width();
    QHBoxLayout* wanted = together ? choicesLine_ : buttonsLine_;
    // Nothing moves when the buttons are already where they belong, so repeated renders cost
    // nothing.
    if (wanted->indexOf(buttons_) >= 0) {
        return;
    }
    (together ? buttonsLine_ : choicesLine_)->removeWidget(buttons_);
    wanted->addWidget(buttons_);
    // Going from one line to two changes the row's height, so the parent layout must ask for its
    // size again.
    updateGeometry();
}

void TopRow::createChoices(QHBoxLayout* row) {
    addChoice(SelectionBar::List::Map, "SeeMap", "MapCombo", row);
    choices_.back().label->setToolTip(tr("The background map; click to choose another"));
    addChoice(SelectionBar::List::Date, "SeeDate", "DateCombo", row);
    choices_.back().label->setToolTip(
        tr("The forecast day: Today, Yesterday, or a stored day (a * marks one with notes)"));
    addChoice(SelectionBar::List::Parameter, "SeeParameter", "ParameterCombo", row);
    choices_.back().label->setToolTip(
        tr("The forecast parameter drawn on the map; click to "
           "choose another"));
    // The order of additions sets the order left to right: the choices, then "<", the time, ">"
    // and the slider.
    previousTime_ = addTimeStep(QStringLiteral("<"), "previousTime", row);
    previousTime_->setToolTip(tr("The hour before (Left arrow key)"));
    addChoice(SelectionBar::List::Time, "SeeTime", "TimeCombo", row);
    choices_.back().label->setToolTip(
        tr("The hour the forecast is valid for, in the map's local time; the status grid names "
           "the same hours in Zulu time (UTC)"));
    nextTime_ = addTimeStep(QStringLiteral(">"), "nextTime", row);
    nextTime_->setToolTip(tr("The hour after (Right arrow key)"));
    hourSlider_ = new HourSlider(session_, this);
    row->addWidget(hourSlider_);
    // The step buttons go straight to the selection flow. Their enabled state comes from
    // renderButtons.
    connect(previousTime_, &QPushButton::clicked, this,
            [this] { session_.selection().previousTime(); });
    connect(nextTime_, &QPushButton::clicked, this, [this] { session_.selection().nextTime(); });
}

void TopRow::createStatus(QHBoxLayout* row) {
    forecastPeriod_ = new QLabel(this);
    forecastPeriod_->setObjectName("forecastPeriod");
    forecastPeriod_->setToolTip(
        tr("The forecast period of the field shown: how many hours ahead of its "
           "valid time the forecast was made. Shorter periods are better"));
    // As wide as the widest period, so that nothing after it moves when the period changes.
    forecastPeriod_->setFixedWidth(
        forecastPeriod_->fontMetrics().horizontalAdvance(QStringLiteral("88hr")) + 8);
    row->addWidget(forecastPeriod_);
    wait_ = new QLabel(tr("Please wait..."), this);
    wait_->setObjectName("pleaseWait");
    row->addWidget(wait_);
    // The stretch pushes whatever follows it, such as the buttons container when it shares the
    // line, to the right end.
    row->addStretch(1);
}

void TopRow::createButtons(QHBoxLayout* row) {
    optionsButton_ = new QPushButton(this);
    optionsButton_->setObjectName("optionsButton");
    optionsButton_->setToolTip(
        tr("Show or hide the status grid: which fields of the day are held, and which have a "
           "better forecast due on the provider's server (yellow)"));
    row->addWidget(optionsButton_);
    colorsButton_ = new QPushButton(this);
    colorsButton_->setObjectName("colorsButton");
    colorsButton_->setToolTip(
        tr("Show or hide the color scale of the parameter shown, to change its colors and "
           "pointers"));
    row->addWidget(colorsButton_);
    autoRetrieve_ = new QCheckBox(this);
    autoRetrieve_->setObjectName("autoRetrieve");
    autoRetrieve_->setToolTip(
        tr("Fetch the yellow fields by itself every few minutes while the program runs"));
    row->addWidget(autoRetrieve_);
    retrieveDue_ = new QPushButton(tr("Get Yellow Data"), this);
    retrieveDue_->setObjectName("retrieveDue");
    // Its place stays while it is hidden, so the buttons beside it never move under the pointer.
    QSizePolicy keepsPlace = retrieveDue_->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    retrieveDue_->setSizePolicy(keepsPlace);
    row->addWidget(retrieveDue_);
    accountButton_ = new QPushButton(tr("Dr Tarvel Account"), this);
    accountButton_->setObjectName("accountButton");
    accountButton_->setToolTip(
        tr("Your user name and password at the forecast provider, which every retrieval sends. "
           "They are kept in program.ini; the password is never shown"));
    row->addWidget(accountButton_);

    connect(optionsButton_, &QPushButton::clicked, this, &TopRow::toggleOptions);
    connect(colorsButton_, &QPushButton::clicked, this, [this] { session_.toggleColorPanel(); });
    connect(accountButton_, &QPushButton::clicked, this, [this] { session_.changeAccount(); });
    connect(retrieveDue_, &QPushButton::clicked, this, [this] { session_.retrieveDueData(); });
    // Only the pilot's click reaches the session: render() setting the box never calls back.
    connect(autoRetrieve_, &QCheckBox::clicked, this,
            [this](bool checked) { session_.setAutoRetrieve(checked); });
}

void TopRow::addChoice(SelectionBar::List list, const char* name, const char* listName,
                       QHBoxLayout* row) {
    auto* label = new QPushButton(this);
    label->setObjectName(name);
    // The time label is narrower, at 80, than the other labels, at 170.
    label->setMinimumWidth(list == SelectionBar::List::Time ? 80 : 170);
    label->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
    row->addWidget(label);
    // The filter passes the label's Enter events to eventFilter.
    label->installEventFilter(this);
    // The list belongs to the row's parent, so it can reach below the row. dropList maps its
    // position into that parent's coordinates.
    auto* items = new QListWidget(parentWidget());
    items->setObjectName(listName);
    items->hide();
    // The click only asks the flow to toggle the list. The list itself opens or closes at the next
    // render.
    connect(label, &QPushButton::clicked, this,
            [this, list] { session_.selection().toggleList(list); });
    connect(items, &QListWidget::itemClicked, this,
            [this, list](QListWidgetItem* item) { chosen(list, item->text()); });
    // createChoices reads choices_.back() right after this push, so the entry must be appended
    // here.
    choices_.push_back({list, label, items});
}

QPushButton* TopRow::addTimeStep(const QString& caption, const char* name, QHBoxLayout* row) {
    auto* step = new QPushButton(caption, this);
    step->setObjectName(name);
    step->setFixedWidth(28);
    row->addWidget(step);
    return step;
}

void TopRow::raiseLists() {
    for (const Choice& choice : choices_) {
        choice.items->raise();
    }
}

bool TopRow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        for (const Choice& choice : choices_) {
            if (watched == choice.label) {
                // Each label is a separate widget, so at most one choice matches.
                session_.selection().labelEntered(choice.list);
            }
        }
    }
    // The event is never consumed, so the label still gets its Enter event.
    return QWidget::eventFilter(watched, event);
}

void TopRow::chosen(SelectionBar::List list, const QString& text) {
    const std::string choice = text.toStdString();
    SelectionFlow& flow = session_.selection();
    switch (list) {
        case SelectionBar::List::Map:
            flow.chooseMap(choice);
            break;
        case SelectionBar::List::Date:
            flow.chooseDate(choice);
            break;
        case SelectionBar::List::Parameter:
            flow.chooseParameter(choice);
            break;
        case SelectionBar::List::Time:
            flow.chooseTime(choice);
            break;
        // None names no list, so nothing is chosen.
        case SelectionBar::List::None:
            break;
    }
}

void TopRow::toggleOptions() {
    SelectionFlow& flow = session_.selection();
    // The flow's own state decides the toggle, not the button's caption.
    if (flow.optionsShown()) {
        flow.hideOptions();
    } else {
        flow.showOptions();
    }
}

void TopRow::render() {
    const SelectionBar& bar = session_.selection().bar();
    for (const Choice& choice : choices_) {
        renderChoice(choice, bar);
    }
    renderButtons(bar);
    // The slider redraws itself from the session after the choices and buttons.
    hourSlider_->render();
}

void TopRow::renderChoice(const Choice& choice, const SelectionBar& bar) {
    const ChoiceView view = viewOf(choice.list, bar);
    choice.label->setText(qs(view.label));
    choice.label->setEnabled(bar.enabled);
    choice.items->setEnabled(bar.enabled);
    fillList(choice.items, view.entries);
    // Only the list bar.open names is shown. It is placed before it becomes visible.
    const bool open = bar.open == choice.list;
    if (open) {
        dropList(choice);
    }
    choice.items->setVisible(open);
}

// Places an open list under its label, tall enough for up to 20 entries.
void TopRow::dropList(const Choice& choice) {
    const QPoint below =
        choice.label->mapTo(choice.items->parentWidget(), QPoint(0, choice.label->height()));
    // The height allows 20 pixels per row plus 6. For example, 35 entries give 20 rows and a
    // height of 406, and 5 entries give 106. The width is the label's width, or at least 200.
    const int rows = std::min(choice.items->count(), 20);
    choice.items->setGeometry(below.x(), below.y(), std::max(choice.label->width(), 200),
                              rows * 20 + 6);
    // Raising it puts the open list above the map widgets it drops over.
    choice.items->raise();
}

void TopRow::renderButtons(const SelectionBar& bar) {
    const MainView& view = session_.view();
    previousTime_->setEnabled(bar.enabled);
    nextTime_->setEnabled(bar.enabled);
    forecastPeriod_->setText(qs(bar.forecastPeriod));
    forecastPeriod_->setVisible(bar.forecastPeriodVisible);
    if (bar.waitVisible && !wait_->isVisible()) {
        // Long work runs without returning to the event loop: the notice is painted now.
        wait_->show();
        // Activating the layout first gives the notice its geometry, so that repaint draws it in
        // place right away instead of waiting for the event loop.
        layout()->activate();
        wait_->repaint();
    }
    wait_->setVisible(bar.waitVisible);
    accountButton_->setEnabled(bar.enabled);
    retrieveDue_->setToolTip(qs(view.getForecastTooltip));
    retrieveDue_->setEnabled(bar.enabled);
    // Whether this button shows comes from the status grid's view, not the bar. Its place is kept
    // while it is hidden.
    retrieveDue_->setVisible(session_.statusGrid().view().retrieveDueEnabled);
    autoRetrieve_->setText(qs(view.autoRetrieveText));
    // setChecked does not emit clicked, so the session is not called back here.
    autoRetrieve_->setChecked(view.autoRetrieveChecked);
    autoRetrieve_->setEnabled(bar.enabled);
    optionsButton_->setText(session_.selection().optionsShown() ? tr("Hide Data Grid")
                                                                : tr("Show Data Grid"));
    optionsButton_->setEnabled(bar.enabled);
    colorsButton_->setText(qs(session_.scene().editor().view().toggleCaption));
    colorsButton_->setEnabled(bar.enabled);
    // The texts set above change the width hints, so the buttons' line is chosen again.
    placeButtons();
}

}  // namespace glidara
