/*
 * A top-level window with the form's day options and sounding source. Each click or edit first
 * calls the form, then render, which redraws every control from form_.view(). The radio buttons
 * are checked from the view's source, not left as the click set them, so the form decides which
 * one is on. Whether the window is visible follows view.visible, and closing it tells the form.
 */
#include "ui/SoundingOptionsWindow.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "pages/SoundingOptionsForm.h"
#include "ui/ChildWindow.h"
#include "ui/QtText.h"

namespace glidara {

SoundingOptionsWindow::SoundingOptionsWindow(SoundingOptionsForm& form, QWidget* parent)
    : QWidget(parent, Qt::Window), form_(form) {
    setObjectName("soundingOptions");
    setWindowTitle(tr("Sounding Options"));
    auto* column = new QVBoxLayout(this);

    auto* day = new QGroupBox(tr("Day Options"), this);
    auto* dayRows = new QFormLayout(day);
    hours_ = new QPushButton(day);
    hours_->setObjectName("HoursToLoad");
    start_ = new QPushButton(day);
    start_->setObjectName("ZuluStartTime");
    dayRows->addRow(tr("Hours to load"), hours_);
    dayRows->addRow(tr("Zulu Start Time"), start_);
    column->addWidget(day);

    auto* source = new QGroupBox(tr("Source"), this);
    auto* sources = new QVBoxLayout(source);
    // Makes one source button with its object name. Its click sends the captured SoundSource value
    // to the form and redraws.
    auto addSource = [&](const QString& caption, const char* name, SoundSource value) {
        auto* button = new QRadioButton(caption, source);
        button->setObjectName(name);
        sources->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this, value] {
            form_.chooseSource(value);
            render();
        });
        return button;
    };
    ruc2_ = addSource(tr("RUC2"), "RUC2", SoundSource::RUC2);
    maps_ = addSource(tr("Maps"), "Maps", SoundSource::Maps);
    raob_ = addSource(tr("RAOB"), "RAOB", SoundSource::RAOB);
    auto* userRow = new QHBoxLayout();
    user_ = new QRadioButton(tr("User txt"), source);
    user_->setObjectName("UserText");
    connect(user_, &QRadioButton::clicked, this, [this] {
        form_.chooseSource(SoundSource::User);
        render();
    });
    userSource_ = new QLineEdit(source);
    userSource_->setObjectName("UserSource");
    // textEdited fires only for the pilot's typing, not for setText, so render filling the box
    // does not call back into the form.
    connect(userSource_, &QLineEdit::textEdited, this, [this](const QString& text) {
        form_.userSourceEdited(text.toStdString());
        render();
    });
    userRow->addWidget(user_);
    userRow->addWidget(userSource_, 1);
    sources->addLayout(userRow);
    column->addWidget(source);

    connect(hours_, &QPushButton::clicked, this, [this] {
        form_.hoursClicked();
        render();
    });
    connect(start_, &QPushButton::clicked, this, [this] {
        form_.startClicked();
        render();
    });
}

void SoundingOptionsWindow::render() {
    const SoundingOptionsView& view = form_.view();
    hours_->setText(qs(view.hoursText));
    start_->setText(qs(view.startText));
    // setChecked does not emit clicked, so this redraw sends nothing back to the form.
    ruc2_->setChecked(view.source == SoundSource::RUC2);
    maps_->setChecked(view.source == SoundSource::Maps);
    raob_->setChecked(view.source == SoundSource::RAOB);
    user_->setChecked(view.source == SoundSource::User);
    const QString user = qs(view.userSource);
    // setText moves the cursor to the end. Because each keystroke redraws, calling it every time
    // would push the cursor to the end while the pilot types in the middle of the text.
    if (userSource_->text() != user) {
        userSource_->setText(user);
    }
    // The window is shown or hidden only when its state differs from the view, so a render that
    // changes nothing leaves the window where it is.
    if (view.visible && !isVisible()) {
        showOverOwner(this);
    } else if (!view.visible && isVisible()) {
        hide();
    }
}

void SoundingOptionsWindow::closeEvent(QCloseEvent* event) {
    // This tells the form about a close made with the window's own close button, so its view no
    // longer asks for the window.
    form_.close();
    event->accept();
}

}  // namespace glidara
