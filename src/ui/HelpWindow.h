#pragma once

#include <QWidget>
#include <functional>

#include "common/RichText.h"

class QTextEdit;

namespace glidara {

// The help window: the manual in a read-only rich-text view that fills the window, whatever
// its size. `closed` is called when the pilot closes it.
class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    HelpWindow(std::function<void()> closed, QWidget* parent = nullptr);

    // Shows the manual, centred on the screen.
    void showDocument(const RichDocument& document);
    QTextEdit* view() const { return view_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    std::function<void()> closed_;
    QTextEdit* view_;
};

}  // namespace glidara
