#pragma once

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Dialogs.h"

namespace glidara {

// Dialogs for tests and headless runs: answers come from queues filled beforehand and every
// text shown is recorded in order. A question with no scripted answer is a test fault and
// throws, so an unexpected prompt never passes unnoticed.
class ScriptedDialogs : public Dialogs {
  public:
    enum class Kind { Message, Ask, AskSecret, YesNo };
    struct Shown {
        Kind kind;
        std::string text;
        std::string defaultAnswer;
    };

    void message(const std::string& text) override;
    std::optional<std::string> ask(const std::string& prompt, const std::string& defaultAnswer,
                                   const std::string& title) override;
    std::optional<std::string> askSecret(const std::string& prompt,
                                         const std::string& defaultAnswer,
                                         const std::string& title) override;
    bool askYesNo(const std::string& text, bool defaultNo) override;

    // Scripts the next answer to ask/askSecret; nullopt scripts a cancel.
    void answer(std::optional<std::string> reply) { answers_.push_back(std::move(reply)); }
    void answerYesNo(bool yes) { yesNo_.push_back(yes); }

    const std::vector<Shown>& shown() const { return shown_; }
    // Only the texts, in order, whatever their kind.
    std::vector<std::string> texts() const;
    std::vector<std::string> messages() const;
    bool allAnswersUsed() const { return answers_.empty() && yesNo_.empty(); }
    void clear() { shown_.clear(); }

  private:
    std::optional<std::string> nextAnswer(const std::string& prompt);

    std::deque<std::optional<std::string>> answers_;
    std::deque<bool> yesNo_;
    std::vector<Shown> shown_;
};

}  // namespace glidara
