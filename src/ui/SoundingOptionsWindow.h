#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace glidara {

class SoundingOptionsForm;

// The "Sounding Options" window: draws the form's view and hands the pilot's clicks and edits
// to it. Only the pilot's own actions reach the form: filling the window calls nothing back.
class SoundingOptionsWindow : public QWidget {
    Q_OBJECT
  public:
    SoundingOptionsWindow(SoundingOptionsForm& form, QWidget* parent = nullptr);

    void render();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    SoundingOptionsForm& form_;
    QPushButton* hours_;
    QPushButton* start_;
    QRadioButton* ruc2_;
    QRadioButton* maps_;
    QRadioButton* raob_;
    QRadioButton* user_;
    QLineEdit* userSource_;
};

}  // namespace glidara
