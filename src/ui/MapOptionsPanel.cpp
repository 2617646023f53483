/*
 * Shows the status grid as a panel that floats over the map area and is dragged with the left
 * mouse button: one row per parameter and one column per time slot, each cell a check box beside a
 * period label, with mark and Hide/Show buttons, a second-data-line option column, four look
 * buttons, counters and settings fields. The constructor builds every widget once and stores them
 * in arrays indexed from 1. Each click changes the StatusGrid and then redraws, and render()
 * copies the grid's view into those widgets. The grid's first two columns live on a separate strip
 * that follows sideways scrolling, kept in line by empty placeholders in the grid.
 */
#include "ui/MapOptionsPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "forecast/ParameterHelp.h"
#include "retrieval/StatusGrid.h"
#include "ui/PanelPlace.h"
#include "ui/QtText.h"

namespace glidara {

namespace {

// Red comes from the low byte, green from the next and blue from bits 16 to 23, so 0x0000FF gives
// pure red.
QColor colourOf(std::uint32_t rgb) {
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

// The system's button face stands for grey.
QColor colourOf(CellColour colour, const QPalette& palette) {
    // ButtonFace, and any value outside the listed cases, falls through to the palette's button
    // colour.
    switch (colour) {
        case CellColour::Yellow:
            return colourOf(kYellow);
        case CellColour::Green:
            return colourOf(kLabelGreen);
        case CellColour::Red:
            return colourOf(kLabelRed);
        case CellColour::Orange:
            return colourOf(kLabelOrange);
        case CellColour::Pink:
            return colourOf(kLabelPink);
        case CellColour::ButtonFace:
            break;
    }
    return palette.color(QPalette::Button);
}

void paintBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    // render calls this for every cell on each pass; comparing first skips setPalette and its
    // repaint when the colour already matches.
    if (palette.color(QPalette::Window) != colour) {
        palette.setColor(QPalette::Window, colour);
        // The button role is set as well, so the colour also reaches widgets that paint their face
        // with that role.
        palette.setColor(QPalette::Button, colour);
        widget->setPalette(palette);
    }
}

// A field that shows a value the pilot cannot type over.
QLineEdit* shownField(QWidget* parent, const char* name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setMaximumWidth(48);
    return field;
}

// A field whose click starts a command that asks for its new value.
QLineEdit* clickField(QWidget* parent, QObject* filter, const char* name) {
    QLineEdit* field = shownField(parent, name);
    // The panel's eventFilter sees the field's mouse presses and turns them into the command
    // callbacks.
    field->installEventFilter(filter);
    return field;
}

// The width of a time cell's period label ("12hr").
constexpr int kPeriodLabelWidth = 28;

// The grid's columns: 0 the row's name (marks its row), 1 its Hide/Show button, 2.. the time
// columns, then the second-data-line option.
constexpr int kOptionColumn = kTimeSlots + 2;

}  // namespace

// render must come last: it reads the status line, the grid widgets and the field counter that the
// three create calls build.
MapOptionsPanel::MapOptionsPanel(StatusGrid& grid, MapOptionsCallbacks callbacks, QWidget* parent)
    : QFrame(parent), grid_(grid), callbacks_(std::move(callbacks)) {
    setObjectName("MapOptions");
    setFrameShape(QFrame::Panel);
    // The panel floats over the map area, whose dark background role its cells would inherit:
    // their colours are painted in the window role.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    // Without auto-fill the window colour set above would not be painted, and the map would show
    // through the panel.
    setAutoFillBackground(true);

    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(2);
    statusLine_ = new QLabel(this);
    statusLine_->setObjectName("statusLine");
    statusLine_->setToolTip(
        tr("The map's provider region and what the grid below shows for the date. Drag the panel "
           "with the left mouse button to move it"));
    outer->addWidget(statusLine_);
    createCells(outer);
    createLooks(outer);
    createFields(outer);

    render();
}

// The grid scrolls inside the panel, so that the panel fits a window narrower than the grid.
void MapOptionsPanel::createCells(QVBoxLayout* outer) {
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("cellsScroll");
    scroll_->setFrameShape(QFrame::NoFrame);
    // A resizable widget lets the grid frame grow to fill the viewport when the panel is wider
    // than the grid.
    scroll_->setWidgetResizable(true);
    auto* cellsFrame = new QFrame(scroll_);
    cellsFrame->setObjectName("cellsFrame");
    cellsFrame->setToolTip(
        "Green Items are downloaded, Yellow items should have more data available.  Hold cursor "
        "on colors briefly for more info");
    auto* cells = new QGridLayout(cellsFrame);
    cells->setSpacing(1);
    cells->setContentsMargins(1, 1, 1, 1);
    scroll_->setWidget(cellsFrame);
    outer->addWidget(scroll_, 1);
    // The row names and their Hide/Show buttons stay in sight while the hours scroll sideways:
    // they lie on a strip over the grid's first two columns, which the strip keeps at the
    // visible left edge.
    frozen_ = new QWidget(cellsFrame);
    frozen_->setObjectName("rowNames");
    frozen_->setAutoFillBackground(true);
    connect(scroll_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { placeFrozen(); });

    // The heads and the rows place their first two columns on `frozen_` and the rows add options
    // to `secondParameter_`, so both must exist before these calls.
    createColumnHeads(cellsFrame, cells);
    secondParameter_ = new QButtonGroup(this);
    auto* none = new QRadioButton("No 2nd Line", cellsFrame);
    none->setToolTip(tr("Print only the shown parameter's value in the circles on the map"));
    // Id 0 means no second line; each parameter's option takes its row number as its id, so
    // addDataChosen receives 0 or a row number.
    secondParameter_->addButton(none, 0);
    // Grid row 1 is free in this column because parameter rows start at grid row 2.
    cells->addWidget(none, 1, kOptionColumn);
    for (int r = 1; r <= kParameterCount; ++r) {
        createParameterRow(r, cellsFrame, cells);
    }
    connect(secondParameter_, &QButtonGroup::idClicked, this, [this](int id) {
        // The callback may be empty, and then a choice changes nothing beyond the button itself.
        if (callbacks_.addDataChosen) {
            callbacks_.addDataChosen(id);
        }
    });
}

// The first two grid rows: the time heads, which mark their column, and the columns'
// Hide/Show buttons.
void MapOptionsPanel::createColumnHeads(QWidget* cellsFrame, QGridLayout* cells) {
    auto* allall = new QPushButton("All", frozen_);
    allall->setObjectName("markEveryCell");
    allall->setToolTip(
        tr("Tick every cell shown, or clear them all. The ticks are marks for your own use: a "
           "retrieval fetches the yellow cells, ticked or not"));
    connect(allall, &QPushButton::clicked, this, [this] {
        grid_.markEveryCell();
        render();
    });
    // Through addFrozen the "All" button stays on the strip at the top left while the hours
    // scroll.
    addFrozen(allall, cells, 0, 0);
    cells->addWidget(new QLabel("<= 2nd Data Line", cellsFrame), 0, kOptionColumn);

    // A time column is as wide as its cells: the buttons above them would otherwise ask for the
    // style's wide button minimum and make the grid far wider than a window.
    const int columnWidth = timeCellWidth();
    for (int t = 1; t <= kTimeSlots; ++t) {
        // The slot's hour is dereferenced unchecked, so every slot from 1 to kTimeSlots must have
        // one.
        auto* head = new QPushButton(QString::number(*zuluHourOfSlot(t)) + "z", cellsFrame);
        head->setMaximumWidth(columnWidth);
        head->setObjectName(QString("markColumn%1").arg(t));
        head->setToolTip(
            tr("The hour the forecasts are valid for, in Zulu time (UTC); the time list shows it "
               "in the map's local time. Click to tick or clear this hour's cells"));
        connect(head, &QPushButton::clicked, this, [this, t] {
            grid_.markColumn(t);
            render();
        });
        columnHeads_[t] = head;
        cells->addWidget(head, 0, t + 1);

        auto* button = new QPushButton(cellsFrame);
        button->setObjectName(QString("hideShowColumn%1").arg(t));
        button->setToolTip(
            tr("Hide or show this hour's column. Hidden cells are not counted and not fetched; "
               "the choice is kept in the current look"));
        button->setMaximumWidth(columnWidth);
        connect(button, &QPushButton::clicked, this,
                [this, t] { afterHideShow(grid_.toggleColumnShown(t)); });
        columnButtons_[t] = button;
        cells->addWidget(button, 1, t + 1);
    }
}

// One parameter's grid row: its name, its Hide/Show button, its time cells and its
// second-data-line option.
void MapOptionsPanel::createParameterRow(int r, QWidget* cellsFrame, QGridLayout* cells) {
    // Grid rows 0 and 1 hold the heads and the column buttons, so parameter 1 lands on grid row 2.
    const int row = r + 1;
    // The name is built from its data and length, so it need not end in a null character.
    auto* name =
        new QPushButton(QString::fromUtf8(kParameters[r].name.data(),
                                          static_cast<qsizetype>(kParameters[r].name.size())),
                        frozen_);
    name->setObjectName(QString("markRow%1").arg(r));
    name->setToolTip(qs(std::string(parameterHelp(r))) +
                     tr(" Click to tick or clear this parameter's cells."));
    connect(name, &QPushButton::clicked, this, [this, r] {
        grid_.markRow(r);
        render();
    });
    addFrozen(name, cells, row, 0);

    auto* button = new QPushButton(frozen_);
    button->setObjectName(QString("hideShowRow%1").arg(r));
    // Wide enough for either caption, no wider.
    const QFontMetrics metrics = button->fontMetrics();
    // For example, captions 30 and 34 pixels wide with a margin of 6 and a frame of 2 give 34 + 2
    // × (6 + 2) = 50 pixels.
    button->setMaximumWidth(std::max(metrics.horizontalAdvance(hideShowCaption(true)),
                                     metrics.horizontalAdvance(hideShowCaption(false))) +
                            2 * (button->style()->pixelMetric(QStyle::PM_ButtonMargin) +
                                 button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth)));
    button->setToolTip(
        tr("Hide or show this parameter's row. Hidden cells are not counted and not fetched; the "
           "choice is kept in the current look"));
    connect(button, &QPushButton::clicked, this,
            [this, r] { afterHideShow(grid_.toggleRowShown(r)); });
    rowButtons_[r] = button;
    addFrozen(button, cells, row, 1);

    for (int t = 1; t <= kTimeSlots; ++t) {
        // Slot t goes in grid column t + 1, after the name and Hide/Show columns.
        cells->addWidget(createTimeCell(r, t, cellsFrame), row, t + 1);
    }

    auto* option = new QRadioButton(cellsFrame);
    option->setToolTip(
        tr("Print this parameter's value as a second line under the first in "
           "each circle on the map"));
    // The option's id is the parameter's row, the same number setSecondParameter takes to check
    // it.
    secondParameter_->addButton(option, r);
    cells->addWidget(option, row, kOptionColumn);
}

// A time cell: the check box that marks the field for retrieval beside the label of the
// forecast period held.
QWidget* MapOptionsPanel::createTimeCell(int r, int t, QWidget* cellsFrame) {
    auto* cell = new QWidget(cellsFrame);
    auto* pair = new QHBoxLayout(cell);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(0);
    auto* time = new QCheckBox(cell);
    time->setObjectName(QString("timeCell%1_%2").arg(r).arg(t));
    time->setAutoFillBackground(true);
    // `clicked` fires only on the pilot's click, so render writing the check state never loops
    // back here. The check box's own toggle is overwritten by render, which sets the state from
    // the grid's mark, partial state included.
    connect(time, &QCheckBox::clicked, this, [this, r, t] {
        grid_.toggleMark(r, t);
        render();
    });
    auto* label = new QLabel(cell);
    label->setObjectName(QString("periodLabel%1_%2").arg(r).arg(t));
    label->setAutoFillBackground(true);
    // The same constant enters timeCellWidth, so the column heads match the cells' width.
    label->setMinimumWidth(kPeriodLabelWidth);
    label->setAlignment(Qt::AlignCenter);
    pair->addWidget(time);
    pair->addWidget(label);
    timeCells_[r][t] = time;
    periodLabels_[r][t] = label;
    return cell;
}

// The four looks and the counters under the grid.
void MapOptionsPanel::createLooks(QVBoxLayout* outer) {
    auto* bottom = new QHBoxLayout();
    outer->addLayout(bottom);
    // Looks 0 to 2 are stored layouts; look 3 gets the tooltip for showing every row and column.
    for (int k = 0; k < 4; ++k) {
        auto* look = new QPushButton(lookCaption(k), this);
        look->setObjectName(QString("showing%1").arg(k));
        look->setToolTip(
            k < 3 ? tr("A look is a layout of shown and hidden rows and columns, kept with the "
                       "map. Choose it to apply it; hiding or showing a row or column then "
                       "changes this look")
                  : tr("Show every row and column, leaving the three stored looks as they are"));
        look->setAutoFillBackground(true);
        connect(look, &QPushButton::clicked, this, [this, k] {
            grid_.showing(k);
            redrawShown();
        });
        lookButtons_[static_cast<std::size_t>(k)] = look;
        bottom->addWidget(look);
    }
    fieldCount_ = new QLabel(this);
    fieldCount_->setObjectName("fieldCount");
    fieldCount_->setToolTip(
        tr("Fields in the set: the cells shown that the provider publishes for the day. "
           "Downloaded: how many of them are held"));
    bottom->addWidget(fieldCount_);
}

// The map's settings shown beside the grid.
void MapOptionsPanel::createFields(QVBoxLayout* outer) {
    auto* fields = new QHBoxLayout();
    outer->addLayout(fields);
    minutesBefore_ = clickField(this, this, "minutesBeforeField");
    circleDiameter_ = clickField(this, this, "circleDiameterField");
    fontSize_ = clickField(this, this, "dataFontSizeField");
    // This field has no event filter, so clicking it starts no command.
    zuluOffset_ = shownField(this, "zuluOffsetField");
    minutesBefore_->setToolTip(
        tr("Minutes Before: how many minutes before a better forecast's ideal time on the "
           "provider's server its cell turns yellow and a retrieval asks for it. Click to change"));
    circleDiameter_->setToolTip(
        tr("The diameter of the data circles on the map, in kilometres. Click "
           "to change"));
    fontSize_->setToolTip(
        tr("The size of the values printed in the circles, in points. Click "
           "to change"));
    zuluOffset_->setToolTip(
        tr("Map Zulu Offset: the hours added to Zulu time (UTC) to give local time at the map, "
           "for example -4 for Eastern Daylight Time. Learned from the forecast files"));
    fields->addWidget(new QLabel("Minutes Before", this));
    fields->addWidget(minutesBefore_);
    fields->addWidget(new QLabel("Circle Dia. (km)", this));
    fields->addWidget(circleDiameter_);
    fields->addWidget(new QLabel("Data Font Size (pts)", this));
    fields->addWidget(fontSize_);
    fields->addWidget(new QLabel("Map Zulu Offset", this));
    fields->addWidget(zuluOffset_);
    fields->addStretch();
}

void MapOptionsPanel::afterHideShow(bool definitionChanged) {
    // The definition callback runs only when the grid reports a change, and only if the owner
    // supplied one; the redraw follows either way.
    if (definitionChanged && callbacks_.definitionChanged) {
        callbacks_.definitionChanged();
    }
    redrawShown();
}

void MapOptionsPanel::redrawShown() {
    // When the owner supplies shownChanged it replaces the local render, so the whole redraw is
    // left to that callback.
    if (callbacks_.shownChanged) {
        callbacks_.shownChanged();
    } else {
        render();
    }
}

void MapOptionsPanel::render() {
    const StatusGridView& view = grid_.view();
    // The panel's own palette is never repainted by paintBackground, so its button colour stays a
    // steady grey for ButtonFace cells.
    const QPalette base = palette();
    statusLine_->setText(qs(view.statusLine));
    fieldCount_->setText(qs(view.fieldCountText));
    for (int t = 1; t <= kTimeSlots; ++t) {
        // Only the columns from firstColumn to lastColumn can be used: with firstColumn 3 and
        // lastColumn 8, the head and button of slot 2 are disabled and those of slot 3 are not.
        const bool inWindow = t >= view.firstColumn && t <= view.lastColumn;
        columnButtons_[t]->setText(hideShowCaption(view.columnShown[t]));
        columnButtons_[t]->setEnabled(inWindow);
        columnHeads_[t]->setEnabled(inWindow);
    }
    for (int r = 1; r <= kParameterCount; ++r) {
        rowButtons_[r]->setText(hideShowCaption(view.rowShown[r]));
        for (int t = 1; t <= kTimeSlots; ++t) {
            const GridCellView& cell = view.cells[r][t];
            QCheckBox* time = timeCells_[r][t];
            QLabel* label = periodLabels_[r][t];
            time->setVisible(cell.visible);
            label->setVisible(cell.visible);
            // Mark 1 is a tick, mark 2 a partial tick, and any other value clears the box.
            time->setCheckState(cell.mark == 1   ? Qt::Checked
                                : cell.mark == 2 ? Qt::PartiallyChecked
                                                 : Qt::Unchecked);
            paintBackground(time, colourOf(cell.timeColour, base));
            time->setToolTip(qs(cell.timeTip));
            label->setText(qs(cell.caption));
            QFont font = label->font();
            font.setBold(cell.bold);
            label->setFont(font);
            paintBackground(label, colourOf(cell.labelColour, base));
            label->setToolTip(qs(cell.labelTip));
        }
    }
    for (int k = 0; k < 4; ++k) {
        QPushButton* look = lookButtons_[static_cast<std::size_t>(k)];
        // The look whose index equals `view.look` gets the chosen colour and the other three the
        // plain one.
        paintBackground(look, colourOf(k == view.look ? kLookChosen : kLookOther));
    }
}

void MapOptionsPanel::setMinutesBefore(int minutes) {
    minutesBefore_->setText(QString::number(minutes));
}

void MapOptionsPanel::setCircleDiameter(const QString& text) {
    circleDiameter_->setText(text);
}

void MapOptionsPanel::setFontSize(const QString& text) {
    fontSize_->setText(text);
}

void MapOptionsPanel::setZuluOffset(int offset) {
    zuluOffset_->setText(QString::number(offset));
}

void MapOptionsPanel::setSecondParameter(int row) {
    // Blocking the group's signals keeps a choice set from the session from reaching
    // addDataChosen. An id with no button leaves the current choice as it is.
    const QSignalBlocker quiet(secondParameter_);
    if (QAbstractButton* option = secondParameter_->button(row)) {
        option->setChecked(true);
    }
}

void MapOptionsPanel::setHourLabels(const std::array<std::string, kTimeSlots + 1>& labels) {
    for (int r = 1; r <= kParameterCount; ++r) {
        for (int t = 1; t <= kTimeSlots; ++t) {
            // Every row gets the same caption for a slot, taken from the entry with that slot's
            // index; index 0 is never read.
            const QString caption = qs(labels[static_cast<std::size_t>(t)]);
            // The text is set only when it differs, avoiding a new layout for each of the many
            // cells on every call.
            if (timeCells_[r][t]->text() != caption) {
                timeCells_[r][t]->setText(caption);
            }
        }
    }
}

int MapOptionsPanel::timeCellWidth() const {
    // As createTimeCell lays a cell out: the check box with its hour, then the period label.
    QCheckBox time("12a");
    return time.sizeHint().width() + kPeriodLabelWidth;
}

void MapOptionsPanel::addFrozen(QWidget* widget, QGridLayout* cells, int row, int column) {
    // The placeholder holds the widget's room in the grid, while the widget itself lies on the
    // frozen strip.
    auto* place = new QWidget(cells->parentWidget());
    // Bounding by the maximum size keeps a placeholder no wider than its widget may be, as with
    // the narrowed row buttons.
    place->setMinimumSize(widget->sizeHint().boundedTo(widget->maximumSize()));
    // The panel's eventFilter then sees this placeholder's moves and resizes and places the strip
    // again.
    place->installEventFilter(this);
    cells->addWidget(place, row, column);
    frozenPlaces_.push_back({widget, place});
}

void MapOptionsPanel::placeFrozen() {
    int right = 0;
    for (const auto& [widget, place] : frozenPlaces_) {
        // The placeholder's geometry is in the grid frame, the widget's in the strip; with the
        // strip at the scroll value, each widget lands that far right of its placeholder, which is
        // the visible left edge.
        widget->setGeometry(place->geometry());
        // The strip ends 2 pixels past the rightmost placeholder; for example, edges at 80 and 126
        // give a width of 128.
        right = std::max(right, place->geometry().right() + 2);
    }
    frozen_->setGeometry(scroll_->horizontalScrollBar()->value(), 0, right,
                         frozen_->parentWidget()->height());
    // Raised, the strip covers the time cells that scroll beneath it.
    frozen_->raise();
}

QSize MapOptionsPanel::sizeHint() const {
    // The scroll area alone would ask for a small part of the grid: the whole grid is asked for,
    // with room for the scroll bars it needs once the panel is made smaller.
    const QSize hint = QFrame::sizeHint();
    const QSize area = scroll_->sizeHint();
    const QSize grid = scroll_->widget()->sizeHint();
    const QMargins margins = layout()->contentsMargins();
    const int sides = margins.left() + margins.right() + 2 * frameWidth();
    // For example, a 900-pixel grid with margins of 9 on each side and a 1-pixel frame asks for
    // 920 pixels unless the frame's own hint is wider; a 400-pixel grid in a 200-pixel scroll area
    // adds 200 to the height.
    return QSize(std::max(hint.width(), grid.width() + sides),
                 hint.height() + std::max(0, grid.height() - area.height()));
}

void MapOptionsPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Global coordinates keep the delta right while the panel moves under the cursor.
        dragStart_ = event->globalPosition().toPoint();
    }
    // The press is the panel's: the map under it must not start a drag of its own.
    event->accept();
}

void MapOptionsPanel::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        const QPoint now = event->globalPosition().toPoint();
        const QPoint to = keptInParent(this, pos() + (now - dragStart_));
        // The start advances only by the move actually made, so the grab point stays under the
        // cursor: if the cursor goes 10 pixels right but the panel only 4, the remaining 6 are not
        // applied until the cursor comes back.
        dragStart_ += to - pos();
        move(to);
    }
    event->accept();
}

void MapOptionsPanel::mouseReleaseEvent(QMouseEvent* event) {
    // The release is accepted too, so it also stays away from the map beneath the panel.
    event->accept();
}

bool MapOptionsPanel::eventFilter(QObject* watched, QEvent* event) {
    // Both placeholders and click fields are watched, so a move of either lays out the strip
    // again. Returning false lets the event go on as usual.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        // A place of the frozen strip was laid out anew.
        placeFrozen();
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const std::function<void()>* callback = nullptr;
        if (watched == minutesBefore_) {
            callback = &callbacks_.minutesBeforeClicked;
        } else if (watched == circleDiameter_) {
            callback = &callbacks_.circleDiameterClicked;
        } else if (watched == fontSize_) {
            callback = &callbacks_.fontSizeClicked;
        }
        // A press on one of the three fields is consumed only when its callback is set, so the
        // field takes neither focus nor a cursor; any other press goes to the base class.
        if (callback != nullptr && *callback) {
            (*callback)();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace glidara
