#pragma once

#include "common/Dialogs.h"

class QWidget;

namespace glidara {

// Message boxes and one-line prompts with Qt, modal to the given parent window.
class QtDialogs : public Dialogs {
  public:
    void setParent(QWidget* parent) { parent_ = parent; }

    void message(const std::string& text) override;
    std::optional<std::string> ask(const std::string& prompt, const std::string& defaultAnswer,
                                   const std::string& title) override;
    std::optional<std::string> askSecret(const std::string& prompt,
                                         const std::string& defaultAnswer,
                                         const std::string& title) override;
    bool askYesNo(const std::string& text, bool defaultNo) override;
    std::optional<std::string> askSaveFile(const std::string& title, const std::string& defaultPath,
                                           const std::string& filter) override;
    std::optional<std::string> askOpenFile(const std::string& title, const std::string& defaultPath,
                                           const std::string& filter) override;
    std::optional<std::string> askFolder(const std::string& title,
                                         const std::string& defaultPath) override;

  private:
    // The window a box is modal to: the program's window the pilot is working in (a child window
    // waiting for the answer comes back to the front with it), else the main window.
    QWidget* owner() const;
    std::optional<std::string> prompt(const std::string& text, const std::string& defaultAnswer,
                                      const std::string& title, bool secret);

    QWidget* parent_ = nullptr;
};

}  // namespace glidara
