#pragma once

#include <ostream>

#include "common/Dialogs.h"

namespace glidara::cli {

// Dialogs for a command run without anyone to answer: messages go to the error stream, every
// question is answered as if cancelled (No for yes/no questions).
class ConsoleDialogs : public Dialogs {
  public:
    explicit ConsoleDialogs(std::ostream& err) : err_(err) {}

    void message(const std::string& text) override { err_ << text << '\n'; }
    std::optional<std::string> ask(const std::string& prompt, const std::string&,
                                   const std::string&) override;
    bool askYesNo(const std::string& text, bool) override;

  private:
    std::ostream& err_;
};

}  // namespace glidara::cli
