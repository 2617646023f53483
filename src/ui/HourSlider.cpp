/*
 * A slider, a play button and a pace box that mirror the session's selection and player. render
 * writes their state into the widgets while `rendering_` is set, so the change signals those
 * writes fire are not sent back to the session as the pilot's moves. The timer calls the session's
 * animation tick at the player's interval and redraws after each tick.
 */
#include "ui/HourSlider.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <algorithm>

#include "app/Session.h"
#include "ui/QtText.h"

namespace glidara {

HourSlider::HourSlider(Session& session, QWidget* parent) : QWidget(parent), session_(session) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName("HourSlider");
    // With a page step of 1, clicking the groove moves one held hour at a time.
    slider_->setPageStep(1);
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setFixedWidth(90);
    slider_->setToolTip(tr("The hours held for this parameter"));
    row->addWidget(slider_);
    play_ = new QPushButton(this);
    play_->setObjectName("PlayPause");
    play_->setToolTip(tr("Step through the held hours, looping (Space)"));
    play_->setFixedWidth(play_->fontMetrics().horizontalAdvance(tr("Pause")) + 20);
    row->addWidget(play_);
    pace_ = new QDoubleSpinBox(this);
    pace_->setObjectName("SecondsPerHour");
    pace_->setRange(HourPlayer::kFastest, HourPlayer::kSlowest);
    pace_->setSingleStep(0.5);
    pace_->setDecimals(1);
    pace_->setSuffix(tr(" s/hr"));
    pace_->setToolTip(tr("Seconds each hour is shown while playing"));
    pace_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    row->addWidget(pace_);
    timer_ = new QTimer(this);
    timer_->setObjectName("AnimationTimer");
    timer_->setInterval(session_.player().intervalMs());

    connect(slider_, &QSlider::valueChanged, this, [this](int index) {
        // Skips values written by render itself, and negative indexes, before the cast to size_t.
        if (!rendering_ && index >= 0) {
            session_.selection().chooseHeldHour(static_cast<std::size_t>(index));
        }
    });
    connect(play_, &QPushButton::clicked, this, [this] {
        session_.player().toggle();
        render();
    });
    connect(pace_, &QDoubleSpinBox::valueChanged, this, [this](double seconds) {
        if (rendering_) {
            return;
        }
        session_.player().setSecondsPerHour(seconds);
        // The interval is read back from the player rather than worked out here, so the timer
        // follows whatever interval the player settles on.
        timer_->setInterval(session_.player().intervalMs());
    });
    connect(timer_, &QTimer::timeout, this, [this] {
        session_.animationTick();
        render();
    });
}

void HourSlider::render() {
    rendering_ = true;
    const SelectionFlow& selection = session_.selection();
    const int held = static_cast<int>(selection.heldHourCount());
    // With zero or one held hours the range collapses to 0..0. For example, 5 held hours give
    // 0..4.
    slider_->setRange(0, std::max(0, held - 1));
    slider_->setValue(static_cast<int>(selection.shownHourIndex().value_or(0)));
    slider_->setEnabled(held > 1 && selection.bar().enabled);
    const HourPlayer& player = session_.player();
    play_->setText(qs(player.caption()));
    // While the player is playing, the button stays enabled even with fewer than two hours, so the
    // pilot can still pause.
    play_->setEnabled(held > 1 || player.playing());
    pace_->setValue(player.secondsPerHour());
    rendering_ = false;
    // The timer is started only when it is not already active, because start() on a running QTimer
    // restarts its interval.
    if (player.playing() && !timer_->isActive()) {
        timer_->start();
    } else if (!player.playing()) {
        timer_->stop();
    }
}

}  // namespace glidara
