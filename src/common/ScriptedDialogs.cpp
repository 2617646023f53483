/*
 * Plays back answers queued beforehand by answer and answerYesNo, first in first out, and logs
 * each message and question into shown_ before any answer is taken. Because the log entry comes
 * first, a question that throws for lack of an answer is still on record. ask and askSecret share
 * one queue through nextAnswer, so their answers must be queued in the order those two are called.
 * askYesNo draws from a separate queue of booleans.
 */
#include "common/ScriptedDialogs.h"

namespace glidara {

void ScriptedDialogs::message(const std::string& text) {
    shown_.push_back({Kind::Message, text, {}});
}

std::optional<std::string> ScriptedDialogs::nextAnswer(const std::string& prompt) {
    if (answers_.empty()) {
        throw std::logic_error("no scripted answer for prompt: " + prompt);
    }
    auto reply = std::move(answers_.front());
    answers_.pop_front();
    return reply;
}

std::optional<std::string> ScriptedDialogs::ask(const std::string& prompt,
                                                const std::string& defaultAnswer,
                                                const std::string& /*title*/) {
    // The title is neither recorded nor used; only the prompt and its default go into the log.
    shown_.push_back({Kind::Ask, prompt, defaultAnswer});
    return nextAnswer(prompt);
}

std::optional<std::string> ScriptedDialogs::askSecret(const std::string& prompt,
                                                      const std::string& defaultAnswer,
                                                      const std::string& /*title*/) {
    shown_.push_back({Kind::AskSecret, prompt, defaultAnswer});
    return nextAnswer(prompt);
}

// defaultNo plays no part: the answer comes only from the queue.
bool ScriptedDialogs::askYesNo(const std::string& text, bool /*defaultNo*/) {
    shown_.push_back({Kind::YesNo, text, {}});
    if (yesNo_.empty()) {
        throw std::logic_error("no scripted answer for question: " + text);
    }
    const bool yes = yesNo_.front();
    yesNo_.pop_front();
    return yes;
}

std::vector<std::string> ScriptedDialogs::texts() const {
    std::vector<std::string> out;
    for (const auto& s : shown_) {
        out.push_back(s.text);
    }
    return out;
}

std::vector<std::string> ScriptedDialogs::messages() const {
    std::vector<std::string> out;
    for (const auto& s : shown_) {
        if (s.kind == Kind::Message) {
            out.push_back(s.text);
        }
    }
    return out;
}

}  // namespace glidara
