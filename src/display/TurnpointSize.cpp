#include "display/TurnpointSize.h"

#include <optional>
#include <string>

#include "common/Dialogs.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "maps/MapDefinition.h"

namespace glidara {

namespace {

enum class Least { Zero, AboveZero };

// One question: the answer when one is given, nothing when the pilot ends the questions.
std::optional<double> askAtLeast(Dialogs& dialogs, const std::string& prompt, float current,
                                 Least least) {
    for (;;) {
        const auto answer = dialogs.ask(prompt, formatMapNumber(current));
        if (!answer || trim(*answer).empty()) {
            return std::nullopt;
        }
        const double value = readNumber(*answer);
        if (value < 0) {
            dialogs.message("Value must be greater than or equal to 0");
            continue;
        }
        if (value == 0 && least == Least::AboveZero) {
            dialogs.message("Value must be greater than 0");
            continue;
        }
        return value;
    }
}

}  // namespace

bool askTurnpointSize(MapDefinition& def, Dialogs& dialogs) {
    const auto diameter =
        askAtLeast(dialogs, "What diameter should the turnpoints be? (miles) (default = 1.25)",
                   def.TPdiam, Least::Zero);
    if (!diameter) {
        return false;
    }
    def.TPdiam = static_cast<float>(*diameter);
    // A font size of 0 marks a definition from before the turnpoint settings, whose diameter
    // the next reading would convert from kilometres: it is refused.
    const auto fontSize =
        askAtLeast(dialogs, "What font size for turnpoint numbers? (default = 6.5)", def.TPfsize,
                   Least::AboveZero);
    if (!fontSize) {
        return true;
    }
    def.TPfsize = static_cast<float>(*fontSize);
    const auto spacing =
        askAtLeast(dialogs, "What ring spacing about home turnpoint (miles) (default = 20)",
                   def.TPinc, Least::Zero);
    if (!spacing) {
        return true;
    }
    def.TPinc = static_cast<float>(*spacing);
    const auto width = askAtLeast(dialogs, "What draw width for rings (pixels) (default = 1)",
                                  static_cast<float>(def.TPdw), Least::Zero);
    if (width) {
        def.TPdw = roundToInt16(*width);
    }
    return true;
}

}  // namespace glidara
