/*
 * Reads the XML task file into task points and writes task points back as the lines of such a
 * file. XmlWalker scans the text once, tag by tag, passing over comments, declarations, CDATA and
 * text between tags, and calls back for each start and end tag. It keeps the stack of open names
 * and the current line. readXmlTask keeps its own path of names and a few flags across those
 * callbacks, so only Point, Waypoint, Location and ObservationZone in their expected places under
 * the first Task are read. xmlTaskLines converts radians and feet back to degrees and metres.
 */
#include "display/XmlTaskFile.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <optional>

#include "common/Numbers.h"
#include "common/Text.h"
#include "display/OutsideTextFile.h"

namespace glidara {

namespace {

// Multiplying degrees by this gives radians on reading; dividing by it gives degrees again on
// writing.
constexpr double kRadiansPerDegree = std::numbers::pi / 180;
// Deeper than any task file nests; deeper text is refused rather than followed.
constexpr std::size_t kDeepestNesting = 64;

// One start tag's name and its attributes, with entities already resolved.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
};

// Walks the elements of an XML text, calling `opened` for each start tag (and for an empty
// element's tag) and `closed` for each end; fails naming the line of the first fault.
class XmlWalker {
  public:
    // Both views are kept, not copied, so the text and file name must outlive the walker.
    XmlWalker(std::string_view text, std::string_view fileName) : text_(text), file_(fileName) {}

    template <typename Opened, typename Closed>
    Status walk(Opened&& opened, Closed&& closed) {
        // Names of elements started but not yet ended; each end tag must match the last one.
        std::vector<std::string> open;
        // Only '<' is searched for, so text between tags is passed over unread.
        while (pos_ < text_.size()) {
            const std::size_t tag = text_.find('<', pos_);
            if (tag == std::string_view::npos) {
                break;
            }
            advanceTo(tag);
            // "<!--" and "<![CDATA[" are tested before the bare "<!", which would also match them.
            if (startsWith("<!--")) {
                if (!skipPast("-->")) {
                    return fault("a comment is not closed.");
                }
            } else if (startsWith("<?")) {
                if (!skipPast("?>")) {
                    return fault("the declaration is not closed.");
                }
            } else if (startsWith("<![CDATA[")) {
                if (!skipPast("]]>")) {
                    return fault("a CDATA section is not closed.");
                }
            } else if (startsWith("<!")) {
                if (!skipPast(">")) {
                    return fault("a declaration is not closed.");
                }
            } else if (startsWith("</")) {
                advanceTo(pos_ + 2);
                const std::string name = readName();
                skipBlanks();
                if (name.empty() || !startsWith(">")) {
                    return fault("an end tag is not well formed.");
                }
                advanceTo(pos_ + 1);
                // For example, "<Task><Point></Task>" fails here, because the innermost open
                // element is Point.
                if (open.empty() || open.back() != name) {
                    return fault("</" + name + "> closes no open element.");
                }
                open.pop_back();
                closed(name);
            } else {
                // A start tag is its name, then name="value" pairs, up to ">" or "/>". A tag cut
                // off by the end of the text reads an empty attribute name and fails below.
                advanceTo(pos_ + 1);
                Element element;
                element.name = readName();
                if (element.name.empty()) {
                    return fault("a tag is not well formed.");
                }
                for (;;) {
                    skipBlanks();
                    if (startsWith("/>") || startsWith(">")) {
                        break;
                    }
                    const std::string key = readName();
                    skipBlanks();
                    if (key.empty() || !startsWith("=")) {
                        return fault("an attribute of <" + element.name + "> is not well formed.");
                    }
                    advanceTo(pos_ + 1);
                    skipBlanks();
                    const auto value = readQuoted();
                    if (!value) {
                        return fault("an attribute of <" + element.name + "> is not well formed.");
                    }
                    // A repeated attribute keeps its last value.
                    element.attributes[key] = *value;
                }
                const bool empty = startsWith("/>");
                advanceTo(pos_ + (empty ? 2 : 1));
                // line_ is now the line where the tag ends, which a tag spread over lines can make
                // later than where it starts.
                opened(element, line_);
                if (empty) {
                    // An empty element is ended at once and never pushed, so it does not count
                    // towards the nesting limit.
                    closed(element.name);
                } else {
                    if (open.size() >= kDeepestNesting) {
                        return fault("the elements nest too deeply.");
                    }
                    open.push_back(element.name);
                }
            }
        }
        if (!open.empty()) {
            return fault("the file ends inside <" + open.back() + ">: it is cut short.");
        }
        return Status::success();
    }

  private:
    // The line reported is the one the scan has reached, which is at or just past the fault.
    Status fault(const std::string& what) const {
        return Status::corrupt(placeInFile(file_, line_, what));
    }

    // substr stops at the end of the text, so a match that would run past it compares unequal.
    bool startsWith(std::string_view start) const {
        return text_.substr(pos_, start.size()) == start;
    }

    // Every forward move goes through here so line_ counts each newline passed; the target is
    // clamped to the text's end.
    void advanceTo(std::size_t to) {
        to = std::min(to, text_.size());
        for (; pos_ < to; ++pos_) {
            if (text_[pos_] == '\n') {
                ++line_;
            }
        }
    }

    // When the end marker is missing, the scan moves to the end so the fault names the last line.
    bool skipPast(std::string_view end) {
        const std::size_t found = text_.find(end, pos_);
        if (found == std::string_view::npos) {
            advanceTo(text_.size());
            return false;
        }
        advanceTo(found + end.size());
        return true;
    }

    void skipBlanks() {
        std::size_t to = pos_;
        while (to < text_.size() &&
               (text_[to] == ' ' || text_[to] == '\t' || text_[to] == '\r' || text_[to] == '\n')) {
            ++to;
        }
        advanceTo(to);
    }

    // A name stops at a blank, '/', '>', '=', '<' or a quote; it is empty when one of these comes
    // first.
    std::string readName() {
        std::size_t end = pos_;
        while (end < text_.size() &&
               std::string_view(" \t\r\n/>=<\"'").find(text_[end]) == std::string_view::npos) {
            ++end;
        }
        std::string name(text_.substr(pos_, end - pos_));
        advanceTo(end);
        return name;
    }

    // Single or double quotes; the value may cross lines, and advanceTo counts them.
    std::optional<std::string> readQuoted() {
        if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\'')) {
            return std::nullopt;
        }
        const char quote = text_[pos_];
        const std::size_t end = text_.find(quote, pos_ + 1);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        const auto value = unescaped(text_.substr(pos_ + 1, end - pos_ - 1));
        advanceTo(end + 1);
        return value;
    }

    // A raw '<' is refused. '&' must start one of the five named entities or a numeric reference.
    static std::optional<std::string> unescaped(std::string_view raw) {
        std::string out;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '<') {
                return std::nullopt;
            }
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            const std::size_t semicolon = raw.find(';', i);
            // An entity is at most ten characters past its '&'; "&#x10FFFF;" needs nine.
            if (semicolon == std::string_view::npos || semicolon - i > 10) {
                return std::nullopt;
            }
            const std::string_view entity = raw.substr(i + 1, semicolon - i - 1);
            static const std::map<std::string_view, char> kNamed = {
                {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
            if (const auto named = kNamed.find(entity); named != kNamed.end()) {
                out += named->second;
            } else if (entity.size() > 1 && entity[0] == '#') {
                const bool hex = entity[1] == 'x' || entity[1] == 'X';
                const std::string digits(entity.substr(hex ? 2 : 1));
                // Eight digits reach past the last code point either way; more would not fit.
                if (digits.empty() || digits.size() > 8 ||
                    digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                        std::string::npos) {
                    return std::nullopt;
                }
                // With at most eight checked digits, the value fits: 99999999 or 0xFFFFFFFF.
                const unsigned long code = std::stoul(digits, nullptr, hex ? 16 : 10);
                // Zero, values past the last code point and surrogate halves are refused; "&#65;"
                // gives 'A'.
                if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                    return std::nullopt;
                }
                appendUtf8(out, static_cast<char32_t>(code));
            } else {
                return std::nullopt;
            }
            // The loop's increment then steps past the semicolon.
            i = semicolon;
        }
        return out;
    }

    std::string_view text_;
    std::string_view file_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
};

// A decimal number attribute: sign, digits, point, exponent; nothing else.
std::optional<double> numberAttribute(const Element& element, const char* key) {
    const auto found = element.attributes.find(key);
    if (found == element.attributes.end()) {
        return std::nullopt;
    }
    // Only digits, signs, points and exponents are let through, and at least one digit is needed,
    // so "12 m", "inf" and a lone "." are refused. A non-finite result of readNumber is refused
    // too.
    const std::string text = trim(found->second);
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos ||
        text.find_first_of("0123456789") == std::string::npos) {
        return std::nullopt;
    }
    const double value = readNumber(text);
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Values are written inside double quotes, so the apostrophe needs no escape.
std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Fixed-point text with `decimals` places after the point.
std::string decimalText(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

Result<std::vector<TaskPoint>> readXmlTask(std::string_view text, std::string_view fileName) {
    std::vector<TaskPoint> points;
    std::vector<std::string> path;
    // taskSeen stays set after the first Task; inTask is cleared again when that Task ends at the
    // top level.
    bool taskSeen = false;
    bool inTask = false;
    bool taking = false;   // inside a <Point> that is a task item
    bool located = false;  // that point has its <Location>
    std::size_t pointLine = 0;
    std::optional<Status> problem;
    TaskPoint point;
    XmlWalker walker(text, fileName);
    const Status walked = walker.walk(
        [&](const Element& element, std::size_t line) {
            // The parent is read before the push, so each element is matched against the element
            // that holds it.
            const std::string parent = path.empty() ? std::string() : path.back();
            path.push_back(element.name);
            // Once a problem is recorded, callbacks only keep the path in step, so the first
            // problem is the one reported.
            if (problem) {
                return;
            }
            // A later Task is passed over whole, because taskSeen is already set.
            if (element.name == "Task" && !taskSeen) {
                taskSeen = inTask = true;
            } else if (inTask && element.name == "Point" && parent == "Task") {
                const auto type = element.attributes.find("type");
                // A Point with no type, or any type but "OptionalStart", is taken.
                taking = type == element.attributes.end() || type->second != "OptionalStart";
                located = false;
                pointLine = line;
                // A fresh point, so no name, radius or position carries over from the previous
                // one.
                point = TaskPoint();
            } else if (taking && element.name == "Waypoint" && parent == "Point") {
                if (const auto name = element.attributes.find("name");
                    name != element.attributes.end()) {
                    point.name = name->second;
                }
                // A missing or unreadable altitude counts as 0. Metres are divided into feet.
                point.elevationFeet =
                    numberAttribute(element, "altitude").value_or(0) / kMetresPerFoot;
            } else if (taking && element.name == "Location" && parent == "Waypoint") {
                const auto lat = numberAttribute(element, "latitude");
                const auto lon = numberAttribute(element, "longitude");
                // Both coordinates are needed, within 90 degrees of latitude and 180 of longitude.
                if (!lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 180) {
                    problem = Status::corrupt(placeInFile(
                        fileName, line, "a location's latitude or longitude cannot be read."));
                    return;
                }
                point.lat = *lat * kRadiansPerDegree;
                point.lon = *lon * kRadiansPerDegree;
                located = true;
            } else if (taking && element.name == "ObservationZone" && parent == "Point") {
                if (const auto radius = numberAttribute(element, "radius")) {
                    point.radiusMetres = *radius;
                } else if (const auto length = numberAttribute(element, "length")) {
                    point.radiusMetres = *length / 2;
                }
                // A negative radius or length is refused.
                if (point.radiusMetres < 0) {
                    problem =
                        Status::corrupt(placeInFile(fileName, line, "a zone's radius is below 0."));
                }
            }
        },
        [&](const std::string& name) {
            // The pop comes before the problem check so path stays matched to the open elements.
            path.pop_back();
            if (problem) {
                return;
            }
            // After the pop, path ends in Task only when this Point was a direct child of it.
            if (name == "Point" && inTask && taking && path.size() >= 1 && path.back() == "Task") {
                taking = false;
                if (!located) {
                    problem = Status::corrupt(
                        placeInFile(fileName, pointLine, "a point of the task has no location."));
                    return;
                }
                points.push_back(point);
            } else if (name == "Task" && inTask && path.empty()) {
                inTask = false;
            }
        });
    // A fault of the XML itself is reported ahead of any problem the callbacks recorded.
    if (!walked.ok()) {
        return walked;
    }
    if (problem) {
        return *problem;
    }
    if (!taskSeen) {
        return Status::corrupt(std::string(fileName) + " holds no <Task>.");
    }
    if (points.size() < 2) {
        return Status::corrupt(std::string(fileName) + ": the task has fewer than two points.");
    }
    return points;
}

// The first point is written as Start and the last as Finish, with Turn for those between; one
// point is written as Start alone. Each zone is written as a cylinder of the point's radius, and
// ids count from 1.
std::vector<std::string> xmlTaskLines(const std::vector<TaskPoint>& points) {
    std::vector<std::string> lines{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                   "<Task type=\"FAIGeneral\">"};
    for (std::size_t k = 0; k < points.size(); ++k) {
        const TaskPoint& point = points[k];
        const char* type = k == 0 ? "Start" : k + 1 == points.size() ? "Finish" : "Turn";
        lines.push_back(std::string("  <Point type=\"") + type + "\">");
        // The name is escaped for its double-quoted attribute; the altitude goes back from feet to
        // metres with one decimal.
        lines.push_back("    <Waypoint name=\"" + escaped(asUtf8(point.name)) + "\" id=\"" +
                        std::to_string(k + 1) + "\" comment=\"\" altitude=\"" +
                        decimalText(point.elevationFeet * kMetresPerFoot, 1) + "\">");
        // Six decimals of a degree is about a tenth of a metre of latitude.
        lines.push_back("      <Location latitude=\"" +
                        decimalText(point.lat / kRadiansPerDegree, 6) + "\" longitude=\"" +
                        decimalText(point.lon / kRadiansPerDegree, 6) + "\"/>");
        lines.push_back("    </Waypoint>");
        lines.push_back("    <ObservationZone type=\"Cylinder\" radius=\"" +
                        decimalText(point.radiusMetres, 1) + "\"/>");
        lines.push_back("  </Point>");
    }
    lines.push_back("</Task>");
    return lines;
}

}  // namespace glidara
