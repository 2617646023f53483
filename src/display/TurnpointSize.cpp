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

// One decimal at most, without a trailing ".0": "32.2", "20".
std::string tidyDecimal(double value) {
    std::string text = roundedText(Quantity::Distance, Unit::Kilometres, value);
    if (text.ends_with(".0")) {
        text.resize(text.size() - 2);
    }
    return text;
}

// One question: the answer when one is given, nothing when the pilot ends the questions.
std::optional<double> askAtLeast(Dialogs& dialogs, const std::string& prompt,
                                 const std::string& current, Least least) {
    for (;;) {
        const auto answer = dialogs.ask(prompt, current);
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

// The ring spacing, kept in miles, asked in the pilot's distance unit. An answer that repeats
// the offered text keeps the spacing exactly, so converting back and forth never creeps.
bool askRingSpacing(MapDefinition& def, Dialogs& dialogs, const Units& units) {
    if (units.distance == Unit::Miles) {
        const auto spacing =
            askAtLeast(dialogs, "What ring spacing about home turnpoint (miles) (default = 20)",
                       formatMapNumber(def.ringSpacing), Least::Zero);
        if (spacing) {
            def.ringSpacing = static_cast<float>(*spacing);
        }
        return spacing.has_value();
    }
    const std::string unit(unitSymbol(units.distance));
    const std::string offered = tidyDecimal(shownDistance(def.ringSpacing, units));
    const auto spacing =
        askAtLeast(dialogs,
                   "What ring spacing about home turnpoint (" + unit +
                       ") (default = " + tidyDecimal(shownDistance(20, units)) + ")",
                   offered, Least::Zero);
    if (spacing && tidyDecimal(*spacing) != offered) {
        def.ringSpacing = static_cast<float>(milesOf(*spacing, units));
    }
    return spacing.has_value();
}

}  // namespace

bool askTurnpointSize(MapDefinition& def, Dialogs& dialogs, const Units& units) {
    const auto diameter =
        askAtLeast(dialogs, "What diameter should the turnpoints be? (miles) (default = 1.25)",
                   formatMapNumber(def.turnpointDiameter), Least::Zero);
    if (!diameter) {
        return false;
    }
    def.turnpointDiameter = static_cast<float>(*diameter);
    // A font size of 0 marks a definition from before the turnpoint settings, whose diameter
    // the next reading would convert from kilometres: it is refused.
    const auto fontSize =
        askAtLeast(dialogs, "What font size for turnpoint numbers? (default = 6.5)",
                   formatMapNumber(def.turnpointFontSize), Least::AboveZero);
    if (!fontSize) {
        return true;
    }
    def.turnpointFontSize = static_cast<float>(*fontSize);
    if (!askRingSpacing(def, dialogs, units)) {
        return true;
    }
    const auto width =
        askAtLeast(dialogs, "What draw width for rings (pixels) (default = 1)",
                   formatMapNumber(static_cast<float>(def.ringLineWidth)), Least::Zero);
    if (width) {
        def.ringLineWidth = roundToInt16(*width);
    }
    return true;
}

}  // namespace glidara
