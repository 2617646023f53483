/*
 * Shows a colour scale editor as a fixed-size Qt frame that keeps no scale values of its own:
 * every value, position, colour and enabled state is read from the ScaleEditor's view. The
 * constructor builds all child widgets once; each click or drag calls an editor method and then
 * render, through after when the change should also reach the changed callback. paintEvent draws
 * the colour bar and pointer markers from the same view. A mouse press picks a pointer drag, a
 * colour pick, a bar click or a panel move, and drag_, pressAt_ and panelAt_ carry that choice to
 * move and release.
 */
#include "ui/ColorScalePanel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "display/ScaleEditor.h"
#include "ui/PanelPlace.h"
#include "ui/QtText.h"

namespace glidara {

namespace {

using Layout = ScaleEditorLayout;

QColor qcolor(const Rgb& rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// The palette's boxes, in the editor's palette order.
constexpr std::array<const char*, 6> kBoxNames = {"RedBox",  "YellowBox", "GreenBox",
                                                  "CyanBox", "BlueBox",   "MagentaBox"};

// The widest a pointer label may grow, and the side of one palette box, in pixels.
constexpr int kLabelWidth = 70;
constexpr int kBoxSize = 18;

// Lays out a row of the pointers' labels, each as wide as its text (at most kLabelWidth) and
// centred under its marker where there is room: labels that would overlap are pushed apart,
// and the row is kept inside the panel, so each stays readable and clickable.
void layOutRow(const std::array<QPushButton*, 3>& labels, const std::array<double, 3>& centres,
               int top) {
    constexpr int kGap = 2;
    std::array<int, 3> lefts{};
    std::array<int, 3> widths{};
    for (std::size_t i = 0; i < 3; ++i) {
        // Text width plus six pixels of room, clamped to 16 through kLabelWidth.
        const int text = labels[i]->fontMetrics().horizontalAdvance(labels[i]->text()) + 6;
        widths[i] = std::clamp(text, 16, kLabelWidth);
        lefts[i] = static_cast<int>(Layout::kBarLeft + centres[i]) - widths[i] / 2;
    }
    // The forward pass keeps the first label inside the left edge and pushes each later one right
    // of its predecessor by kGap: lefts 40, 50 and 60 with widths 30 become 40, 72 and 104.
    lefts[0] = std::max(lefts[0], 0);
    for (std::size_t i = 1; i < 3; ++i) {
        lefts[i] = std::max(lefts[i], lefts[i - 1] + widths[i - 1] + kGap);
    }
    // Then the last label is pulled inside the right edge, and the backward pass pulls earlier
    // ones left to keep the gaps.
    lefts[2] = std::min(lefts[2], Layout::kPanelWidth - widths[2]);
    // Counts i down through 1 and 0 without an unsigned wrap.
    for (std::size_t i = 2; i-- > 0;) {
        lefts[i] = std::min(lefts[i], lefts[i + 1] - widths[i] - kGap);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        labels[i]->setGeometry(lefts[i], top, widths[i], labels[i]->height());
    }
}

}  // namespace

ColorScalePanel::ColorScalePanel(ScaleEditor& editor, std::function<void()> changed,
                                 QWidget* parent)
    : QFrame(parent), editor_(editor), changed_(std::move(changed)) {
    setObjectName("slider");
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    // Fixed, since every child is placed at absolute Layout coordinates.
    setFixedSize(Layout::kPanelWidth, Layout::kPanelHeight);
    setToolTip(tr("Left click and drag the top line of this window to move it on the screen"));
    createTitle();
    createValueLabels();
    createPointerButtons();
    createPalette();
    createSchemeButtons();
    // render runs last because it touches every child created above.
    render();
}

void ColorScalePanel::createTitle() {
    caption_ = new QLabel(this);
    caption_->setObjectName("caption");
    caption_->setGeometry(4, 2, Layout::kPanelWidth - 30, Layout::kCaptionHeight);
    caption_->setWordWrap(true);
    // Transparent to the mouse, so a press on the caption reaches the panel and starts a panel
    // drag.
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* hide = new QPushButton(QStringLiteral("X"), this);
    hide->setObjectName("hidePanel");
    hide->setGeometry(Layout::kPanelWidth - 24, 2, 20, 18);
    // Hiding goes through the editor; render then applies the view's visibility.
    connect(hide, &QPushButton::clicked, this, [this] {
        editor_.hide();
        after();
    });
}

void ColorScalePanel::createValueLabels() {
    for (std::size_t i = 0; i < 2; ++i) {
        dataLabels_[i] = new QLabel(this);
        dataLabels_[i]->setObjectName(QStringLiteral("dataLabel%1").arg(i + 1));
        // The two data labels split the panel into left and right halves; the second is
        // right-aligned.
        dataLabels_[i]->setGeometry(i == 0 ? 4 : Layout::kPanelWidth / 2, Layout::kDataLabelTop,
                                    Layout::kPanelWidth / 2 - 8, 16);
        dataLabels_[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    dataLabels_[1]->setAlignment(Qt::AlignRight);
    unit_ = new QLabel(this);
    unit_->setObjectName("unit");
    unit_->setGeometry(Layout::kBarLeft + Layout::kBarWidth + 6, Layout::kBarTop + 4,
                       Layout::kBarLeft - 10, 16);
    unit_->setAttribute(Qt::WA_TransparentForMouseEvents);
    minLabel_ = new QLabel(this);
    minLabel_->setObjectName("minLabel");
    maxLabel_ = new QLabel(this);
    maxLabel_->setObjectName("maxLabel");
    for (QLabel* label : {minLabel_, maxLabel_}) {
        label->setAlignment(Qt::AlignHCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void ColorScalePanel::createPointerButtons() {
    for (int i = 0; i < 3; ++i) {
        // Editor calls number pointers, descriptions and gradients from 1.
        values_[static_cast<std::size_t>(i)] =
            flatButton(QStringLiteral("pointerValue%1").arg(i + 1));
        connect(values_[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            editor_.typeValue(i + 1);
            after();
        });
        descriptions_[static_cast<std::size_t>(i)] =
            flatButton(QStringLiteral("description%1").arg(i + 1));
        connect(descriptions_[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            editor_.editDescription(i + 1);
            after();
        });
    }
    for (int s = 0; s < 2; ++s) {
        gradients_[static_cast<std::size_t>(s)] =
            flatButton(QStringLiteral("gradient%1").arg(s + 1));
        connect(gradients_[static_cast<std::size_t>(s)], &QPushButton::clicked, this, [this, s] {
            editor_.editGradient(s + 1);
            after();
        });
    }
}

void ColorScalePanel::createPalette() {
    palette_ = new QFrame(this);
    palette_->setObjectName("Colors");
    palette_->setFrameShape(QFrame::Box);
    palette_->setAutoFillBackground(true);
    palette_->setFixedSize(6 * kBoxSize + 4, kBoxSize + 4);
    for (std::size_t k = 0; k < kBoxNames.size(); ++k) {
        auto* box = new QPushButton(palette_);
        box->setObjectName(kBoxNames[k]);
        box->setGeometry(2 + static_cast<int>(k) * kBoxSize, 2, kBoxSize, kBoxSize);
        // Each palette letter must have a colour, since the lookup is dereferenced without a
        // check.
        const Rgb rgb = *colorFromLetter(ScaleEditor::kPalette[k]);
        box->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;")
                               .arg(qcolor(rgb).name()));
        const char letter = ScaleEditor::kPalette[k];
        connect(box, &QPushButton::clicked, this, [this, letter] {
            editor_.pickColor(letter);
            after();
        });
    }
    // Hidden until the view asks for a colour pick; render then shows and places it.
    palette_->hide();
}

void ColorScalePanel::createSchemeButtons() {
    // Two button columns with 4 pixels of margin at each side and between them: the left starts at
    // 4, the right at 8 plus one column's width.
    const int half = (Layout::kPanelWidth - 12) / 2;
    auto* copy = button("copyFrom", tr("Copy From"), 4, 0);
    copy->setToolTip(tr("Copy color scale data from another map"));
    connect(copy, &QPushButton::clicked, this, [this] {
        editor_.copyFrom();
        after();
    });
    // The revert buttons are kept because render enables each from the view.
    revertToUnsaved_ = button("revertToUnsavedUser", tr("Revert > Unsaved User"), 8 + half, 0);
    connect(revertToUnsaved_, &QPushButton::clicked, this, [this] {
        editor_.revertToUnsaved();
        after();
    });
    revertToDefault_ = button("revertToDefault", tr("Revert > Dr Tarvels Default"), 4, 1);
    connect(revertToDefault_, &QPushButton::clicked, this, [this] {
        editor_.revertToDefault();
        after();
    });
    revertToSavedUser_ = button("revertToSavedUser", tr("Revert > Saved User"), 8 + half, 1);
    connect(revertToSavedUser_, &QPushButton::clicked, this, [this] {
        editor_.revertToSavedUser();
        after();
    });
    auto* colorBlind = button("colorBlindSafe", tr("Color-blind Safe Scale"), 4, 2);
    colorBlind->setToolTip(
        tr("Use a scale that reads with red-green color blindness: blue through magenta to yellow, "
           "or blue "
           "through white to red for values around zero. It is saved as this map's User Defined "
           "scheme for the parameter"));
    connect(colorBlind, &QPushButton::clicked, this, [this] {
        editor_.applyColorBlindPreset();
        after();
    });
}

QPushButton* ColorScalePanel::flatButton(const QString& name) {
    auto* b = new QPushButton(this);
    b->setObjectName(name);
    b->setFlat(true);
    // Only a starting size; layOutRow sets each label's final geometry from its text.
    b->resize(kLabelWidth, 16);
    b->setStyleSheet(QStringLiteral("padding: 0px;"));
    return b;
}

QPushButton* ColorScalePanel::button(const QString& name, const QString& caption, int left,
                                     int row) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setGeometry(left, Layout::kButtonTop + row * Layout::kButtonHeight,
                   (Layout::kPanelWidth - 12) / 2, Layout::kButtonHeight - 2);
    return b;
}

void ColorScalePanel::after() {
    render();
    // changed_ may be empty, so it runs only when set.
    if (changed_) {
        changed_();
    }
}

void ColorScalePanel::render() {
    const ScaleEditorView& view = editor_.view();
    caption_->setText(qs(view.caption));
    unit_->setText(qs(view.unit));
    for (std::size_t i = 0; i < 2; ++i) {
        dataLabels_[i]->setText(qs(view.dataLabels[i]));
    }
    // Centres a widget on an x along the bar, clamped so it stays whole inside the panel.
    auto centreAt = [](QWidget* widget, double x, int top) {
        const int width = widget->width();
        const int left = static_cast<int>(Layout::kBarLeft + x) - width / 2;
        widget->move(std::clamp(left, 0, Layout::kPanelWidth - width), top);
    };
    minLabel_->setText(qs(view.minLabel));
    maxLabel_->setText(qs(view.maxLabel));
    // The data range's labels end at the minimum and begin at the maximum, so a narrow range
    // keeps both readable.
    minLabel_->resize(kLabelWidth, 16);
    maxLabel_->resize(kLabelWidth, 16);
    minLabel_->setAlignment(Qt::AlignRight);
    maxLabel_->setAlignment(Qt::AlignLeft);
    // With labels 70 pixels wide, centring the min label 35 pixels left of its position ends its
    // right-aligned text at the minimum; the max label, 35 to the right, starts at the maximum.
    centreAt(minLabel_, view.positions[0] - kLabelWidth / 2.0, Layout::kRangeLabelTop);
    centreAt(maxLabel_, view.positions[4] + kLabelWidth / 2.0, Layout::kRangeLabelTop);
    for (std::size_t i = 0; i < 3; ++i) {
        values_[i]->setText(qs(view.valueLabels[i]));
        descriptions_[i]->setText(qs(view.descriptions[i]));
        descriptions_[i]->setToolTip(qs(view.descriptions[i]));
    }
    layOutRow(values_, view.markerX, Layout::kValueLabelTop);
    layOutRow(descriptions_, view.markerX, Layout::kDescriptionTop);
    for (std::size_t s = 0; s < 2; ++s) {
        gradients_[s]->setText(qs(view.gradients[s]));
        centreAt(gradients_[s], view.gradientX[s], Layout::kGradientLabelTop);
    }
    if (view.paletteVisible) {
        // palettePointer counts from 1; the palette opens just below that pointer's marker and is
        // raised above labels it may cover.
        const double x = view.markerX[static_cast<std::size_t>(view.palettePointer - 1)];
        centreAt(palette_, x, Layout::kMarkerTop + Layout::kMarkerHeight);
        palette_->raise();
    }
    palette_->setVisible(view.paletteVisible);
    revertToUnsaved_->setEnabled(view.revertToUnsavedEnabled);
    revertToDefault_->setEnabled(view.revertToDefaultEnabled);
    revertToSavedUser_->setEnabled(view.revertToSavedUserEnabled);
    // During a panel drag the mouse places the panel, so the view's stored place must not pull it
    // back.
    if (drag_ != Drag::Panel) {
        move(static_cast<int>(view.left), static_cast<int>(view.top));
    }
    setVisible(view.visible);
    update();
}

void ColorScalePanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    const ScaleEditorView& view = editor_.view();
    QPainter painter(this);
    for (std::size_t x = 0; x < view.bar.size(); ++x) {
        // A column without a colour is drawn black, as the plot draws such values.
        painter.setPen(qcolor(view.bar[x].value_or(Rgb{})));
        // One vertical line per bar column, down to the bar's last row.
        const int at = Layout::kBarLeft + static_cast<int>(x);
        painter.drawLine(at, Layout::kBarTop, at, Layout::kBarTop + Layout::kBarHeight - 1);
    }
    painter.setPen(Qt::black);
    // The outline lies one pixel outside the bar on every side.
    painter.drawRect(Layout::kBarLeft - 1, Layout::kBarTop - 1, Layout::kBarWidth + 1,
                     Layout::kBarHeight + 1);
    for (std::size_t i = 0; i < 3; ++i) {
        // Each marker is an upward triangle, its tip at kMarkerTop and its base kMarkerHeight
        // below, filled with that marker's colour.
        const double centre = Layout::kBarLeft + view.markerX[i];
        const QPointF tip(centre, Layout::kMarkerTop);
        const QPointF corners[3] = {tip,
                                    {centre - Layout::kMarkerWidth / 2.0,
                                     double(Layout::kMarkerTop + Layout::kMarkerHeight)},
                                    {centre + Layout::kMarkerWidth / 2.0,
                                     double(Layout::kMarkerTop + Layout::kMarkerHeight)}};
        painter.setBrush(qcolor(view.markerColors[i]));
        painter.drawPolygon(corners, 3);
    }
}

void ColorScalePanel::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // Kept for every press; moves measure from it in screen coordinates, which the panel's own
    // movement leaves unchanged.
    pressAt_ = event->globalPosition().toPoint();
    // Markers are tested first, so a marker over the bar takes the press. The left button drags
    // the pointer; any other opens its colour pick.
    if (const auto marker = editor_.markerAt(at.x(), at.y())) {
        if (event->button() == Qt::LeftButton) {
            editor_.press(*marker);
            drag_ = Drag::Pointer;
        } else {
            editor_.startColorPick(*marker);
            render();
        }
        return;
    }
    const bool onBar = at.x() >= Layout::kBarLeft &&
                       at.x() < Layout::kBarLeft + Layout::kBarWidth && at.y() >= Layout::kBarTop &&
                       at.y() < Layout::kBarTop + Layout::kBarHeight;
    if (onBar) {
        // The bar gets x in panel coordinates, not measured from the bar's left edge.
        editor_.clickBar(at.x());
        render();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        drag_ = Drag::Panel;
        // The panel's starting place, to which each move adds the total mouse offset.
        panelAt_ = pos();
    }
    // The press is the panel's: the map under it must not start a drag of its own.
    event->accept();
}

void ColorScalePanel::mouseMoveEvent(QMouseEvent* event) {
    const QPoint moved = event->globalPosition().toPoint() - pressAt_;
    if (drag_ == Drag::Pointer) {
        // dragBy takes the total x offset since the press, not the step since the last move.
        editor_.dragBy(moved.x());
        render();
    } else if (drag_ == Drag::Panel) {
        // The editor records the bounded place so later renders keep the panel there.
        const QPoint to = keptInParent(this, panelAt_ + moved);
        editor_.movePanel(to.x(), to.y());
        move(to);
    }
    event->accept();
}

void ColorScalePanel::mouseReleaseEvent(QMouseEvent* event) {
    if (drag_ == Drag::Pointer) {
        drag_ = Drag::None;
        editor_.release();
        // A pointer change reaches the changed callback only here; during the drag only render
        // runs.
        after();
    } else if (drag_ == Drag::Panel) {
        drag_ = Drag::None;
        // A panel move does not go through after, so changed_ does not run for it.
        editor_.panelReleased();
    }
    event->accept();
}

}  // namespace glidara
