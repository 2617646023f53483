#pragma once

#include <QWidget>
#include <functional>

#include "common/RichText.h"

class QTextEdit;

namespace glidara {

// The day's notes: one rich-text box filling a resizable window titled with the notes file
// name. Closing the window hands the notes back; when they could not be kept the window stays
// open with them.
class NotesWindow : public QWidget {
    Q_OBJECT
  public:
    NotesWindow(std::function<bool(const RichDocument&)> closed, QWidget* parent = nullptr);

    void showNotes(const std::string& title, const RichDocument& notes);
    QTextEdit* box() const { return box_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    std::function<bool(const RichDocument&)> closed_;
    QTextEdit* box_;
};

}  // namespace glidara
