/*
 * Shows the readout under the pointer in the status bar and the values of a pinned point in a
 * panel at the map's top-right corner. MapView's pointerAt, pointerLeft and clicked signals feed
 * it. The last pointer position is kept so render can work out the line again when the data
 * changes. A click pins the point in the scene and the panel's button unpins it; render builds the
 * panel from the scene's pinned point, or hides it when there is none.
 */
#include "ui/PointReadoutView.h"

#include <QFrame>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Session.h"
#include "ui/QtText.h"

namespace glidara {

PointReadoutView::PointReadoutView(Session& session, QStatusBar& statusBar, QWidget* mapArea)
    : QObject(mapArea), session_(session) {
    line_ = new QLabel(&statusBar);
    line_->setObjectName("Readout");
    // A stretch of 1 lets the readout take the free width of the status bar.
    statusBar.addWidget(line_, 1);

    panel_ = new QFrame(mapArea);
    panel_->setObjectName("PointPanel");
    panel_->setFrameShape(QFrame::StyledPanel);
    panel_->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(6, 4, 6, 6);
    auto* close = new QToolButton(panel_);
    close->setObjectName("PointPanelClose");
    close->setText(QStringLiteral("\u00D7"));
    close->setToolTip(tr("Unpin this point"));
    column->addWidget(close, 0, Qt::AlignRight);
    values_ = new QLabel(panel_);
    values_->setObjectName("PointValues");
    // Plain text keeps names and values from being read as markup.
    values_->setTextFormat(Qt::PlainText);
    column->addWidget(values_);
    panel_->hide();
    // Unpinning redraws at once, so the panel hides without waiting for the next render.
    connect(close, &QToolButton::clicked, this, [this] {
        session_.scene().unpin();
        render();
    });
}

void PointReadoutView::pointerAt(QPointF picturePoint) {
    pointer_ = picturePoint;
    showLine();
}

void PointReadoutView::pointerLeft() {
    // Forgetting the position keeps later renders from refilling the line after the pointer has
    // left.
    pointer_.reset();
    line_->clear();
}

void PointReadoutView::showLine() {
    if (!pointer_) {
        return;
    }
    const auto readout = session_.scene().readoutAt(pointer_->x(), pointer_->y());
    // A point with no readout clears the line instead of leaving stale text.
    line_->setText(readout ? qs(readoutLine(*readout)) : QString());
}

void PointReadoutView::clicked(QPointF picturePoint) {
    session_.scene().pinPoint(picturePoint.x(), picturePoint.y());
    render();
}

void PointReadoutView::render() {
    showLine();
    const auto pinned = session_.scene().pinned();
    if (!pinned) {
        panel_->hide();
        return;
    }
    QStringList lines;
    for (const std::string& place : readoutPlace(pinned->readout)) {
        lines << qs(place);
    }
    for (const ParameterValue& v : pinned->values) {
        // An empty value is shown as an en dash, so its row still lines up with the others.
        lines << qs(v.name) + QStringLiteral(": ") +
                     (v.text.empty() ? QStringLiteral("\u2013") : qs(v.text));
    }
    values_->setText(lines.join(QLatin1Char('\n')));
    // The size is adjusted before the move, so the placement uses the new width.
    panel_->adjustSize();
    QWidget* map = panel_->parentWidget();
    // The panel's right edge sits 8 pixels inside the map: a map 800 wide with a panel 200 wide
    // puts it at x 592.
    panel_->move(map->width() - panel_->width() - 8, 8);
    panel_->show();
    panel_->raise();
}

}  // namespace glidara
