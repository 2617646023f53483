/*
 * Turns a SiteDay into the site's text files. dayData builds the JSON of the day, which dayJson
 * writes indented as "day.json" and indexHtml embeds compactly in the page. indexHtml joins the
 * document head and header, the hidden viewer the page's script fills in (with a small inline
 * script that loads the first picture early), a plain list of links for browsers without script, a
 * footer, the embedded data and the script.js reference. Day text placed in the HTML goes through
 * escapeHtml. JSON is written with invalid UTF-8 replaced.
 */
#include "app/PublishSite.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "display/ScaleLegend.h"

namespace glidara {

namespace {

std::string zuluLabel(int zulu) {
    char text[8];
    // Two digits and a capital Z, e.g. 9 gives "09Z" and 15 gives "15Z".
    std::snprintf(text, sizeof text, "%02dZ", zulu);
    return text;
}

// Hours in the order of the forecast day: 12Z first, 3Z last.
int dayOrder(int zulu) {
    // 12Z maps to 0, 23Z to 11, 0Z to 12 and 3Z to 15, so a std::map keyed by this sorts the hours
    // from noon Zulu onward.
    return (zulu + 12) % 24;
}

// The five characters that matter in HTML text and in quoted attribute values are replaced, so the
// result can go in either place.
std::string escapeHtml(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// An absent value becomes JSON null rather than a number.
nlohmann::json optionalJson(const std::optional<double>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

nlohmann::json routeData(const SiteRoute& route) {
    nlohmann::json turnpoints = nlohmann::json::array();
    for (const SiteRoute::Turnpoint& t : route.turnpoints) {
        // Distances are rounded to one decimal, e.g. 12.34 km becomes 12.3.
        turnpoints.push_back({{"label", t.label}, {"km", std::round(t.km * 10) / 10}});
    }
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [code, hours] : route.values) {
        nlohmann::json byHour = nlohmann::json::object();
        for (const auto& [zulu, texts] : hours) {
            // JSON object keys are strings, so hour 15 is written under "15".
            byHour[std::to_string(zulu)] = texts;
        }
        values[code] = byHour;
    }
    return {{"verdict", route.verdict},
            {"flyable", route.flyable},
            {"threshold", route.threshold},
            {"thresholdSource", route.thresholdSource},
            {"coverage", route.coveredKm
                             ? nlohmann::json{{"km", std::round(*route.coveredKm * 10) / 10},
                                              {"of", std::round(route.courseKm * 10) / 10}}
                             : nlohmann::json(nullptr)},
            {"turnpoints", turnpoints},
            {"values", values}};
}

nlohmann::json dayData(const SiteDay& day) {
    nlohmann::json data;
    data["title"] = day.title;
    data["map"] = day.map;
    data["date"] = day.date;
    data["dateText"] = day.dateText;
    // An empty fetch time is written as null, so a reader can test for it instead of an empty
    // string.
    data["fetched"] = day.fetched.empty() ? nlohmann::json(nullptr) : nlohmann::json(day.fetched);
    data["zuluOffset"] = day.zuluOffset;
    data["pictureWidth"] = day.pictureWidth;
    data["pictureHeight"] = day.pictureHeight;
    // A day with no task text gets a null task, not an object with empty fields.
    data["task"] = day.task.empty() ? nlohmann::json(nullptr)
                                    : nlohmann::json{{"text", day.task},
                                                     {"distance", day.taskDistance},
                                                     {"unit", day.taskUnit}};
    // hours keeps one local label per Zulu hour across all parameters. emplace keeps the first
    // label seen for an hour and ignores later ones.
    std::map<int, std::string> hours;  // by day order
    nlohmann::json pictures = nlohmann::json::array();
    for (const SitePicture& p : day.pictures) {
        hours.emplace(dayOrder(p.zulu), p.localLabel);
        pictures.push_back({{"param", p.code},
                            {"hour", p.zulu},
                            {"zuluLabel", zuluLabel(p.zulu)},
                            {"local", p.localLabel},
                            {"file", p.file},
                            {"legend", p.legend},
                            {"period", p.period},
                            {"drawn", p.drawn},
                            {"legendText", p.legendText}});
    }
    nlohmann::json parameters = nlohmann::json::array();
    for (const SiteParameter& p : day.parameters) {
        nlohmann::json held = nlohmann::json::array();
        // Each parameter lists the Zulu hours of its own pictures, in the order of day.pictures.
        for (const SitePicture& picture : day.pictures) {
            if (picture.code == p.code) {
                held.push_back(picture.zulu);
            }
        }
        nlohmann::json best = nullptr;
        // A best entry is written only when both a value and an hour are known; otherwise it stays
        // null.
        if (p.bestValue && p.bestZulu) {
            best = {{"value", optionalJson(p.bestValue)}, {"hour", *p.bestZulu}};
        }
        parameters.push_back({{"code", p.code},
                              {"name", p.name},
                              {"unit", p.unit},
                              {"summary", p.summary},
                              {"best", best},
                              {"hours", held}});
    }
    nlohmann::json hourList = nlohmann::json::array();
    for (const auto& [order, local] : hours) {
        // This undoes dayOrder, e.g. order 0 gives 12 and order 15 gives (15 + 12) % 24 = 3, so
        // the list runs 12Z first.
        const int zulu = (order + 12) % 24;
        hourList.push_back({{"zulu", zulu}, {"zuluLabel", zuluLabel(zulu)}, {"local", local}});
    }
    nlohmann::json extras = nlohmann::json::array();
    for (const SiteExtra& extra : day.extras) {
        extras.push_back({{"caption", extra.caption}, {"file", extra.file}});
    }
    data["parameters"] = parameters;
    data["hours"] = hourList;
    data["pictures"] = pictures;
    data["extras"] = extras;
    data["route"] = day.route ? routeData(*day.route) : nlohmann::json(nullptr);
    return data;
}

// Held texts may come from files in any encoding; what is not UTF-8 is replaced, never refused.
std::string jsonText(const nlohmann::json& data, int indent) {
    return data.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string dayJson(const SiteDay& day) {
    // The file is indented one space per level and ends with a line break. The page embeds the
    // same data on one line.
    return jsonText(dayData(day), 1) + "\n";
}

namespace {

// The data goes into the page itself, so the first picture needs no second request. No "<" is
// left in it: "</script", "<!--" and "<script" inside a script element would end it or change
// how the rest is read. "<" appears only inside JSON strings, where "\u003c" means the same.
std::string embeddedData(const SiteDay& day) {
    const std::string json = jsonText(dayData(day), -1);
    std::string embedded;
    embedded.reserve(json.size());
    for (const char c : json) {
        // Replacing byte by byte is sound because '<' never occurs inside a multibyte UTF-8
        // sequence.
        if (c == '<') {
            embedded += "\\u003c";
        } else {
            embedded += c;
        }
    }
    return embedded;
}

// The document's head and the page header with the title, map, date and fetch time.
std::string pageHead(const SiteDay& day) {
    // The title is escaped once and used in both the title element and the h1.
    const std::string title = escapeHtml(day.title);
    std::string html;
    html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += "<title>" + title + " \xE2\x80\x93 " + escapeHtml(day.dateText) + "</title>\n";
    // No icon: a browser would otherwise ask the server for one it does not have.
    html += "<link rel=\"icon\" href=\"data:,\">\n";
    html += "<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n<header>\n";
    html += "<h1>" + title + "</h1>\n<p class=\"meta\">" + escapeHtml(day.map) +
            " \xC2\xB7 <time datetime=\"" + escapeHtml(day.date) + "\">" +
            escapeHtml(day.dateText) + "</time>";
    // The fetch time joins the meta line only when the day has one.
    if (!day.fetched.empty()) {
        html += " \xC2\xB7 data fetched " + escapeHtml(day.fetched);
    }
    html += "</p>\n</header>\n";
    return html;
}

// Shows the viewer in place of the list and asks for the picture the address names (else the
// first) as soon as the page's text reaches it, before the rest of the page and its script have
// come: a deep link's picture comes first and is shown at once. Held pictures only: the page's
// script shows the nearest one for any other address.
std::string firstPictureScript(const SiteDay& day) {
    // File names are the parameter code, the hour and ".png"; nothing else goes in.
    std::vector<std::string> files;
    for (const SitePicture& p : day.pictures) {
        // A name with any other character is left out, so nothing can close the quoted script
        // string. If none pass, no early script is written and the page's script shows the first
        // picture alone.
        if (p.file.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-.") ==
            std::string::npos) {
            files.push_back(p.file);
        }
    }
    if (files.empty()) {
        return {};
    }
    // The names are separated by spaces, with a space at each end, so indexOf(' ' + file + ' ')
    // only matches a whole name, e.g. " a-12z.png b-15z.png ".
    std::string held = " ";
    for (const std::string& file : files) {
        held += file + " ";
    }
    // A hash such as "#param=x&hour=9" gives "x-09z.png" because the hour is padded to two digits.
    // A name that is not held, or a hash without both parts, gets the first held file. The class
    // "scripted" and the unhidden viewer replace the list.
    return "<script>(function () {\n"
           "  var held = '" +
           held +
           "';\n"
           "  var code = /[#&]param=([a-z0-9]+)(&|$)/.exec(location.hash);\n"
           "  var hour = /[#&]hour=([0-9]{1,2})(&|$)/.exec(location.hash);\n"
           "  var file = code && hour ? code[1] + '-' + ('0' + hour[1]).slice(-2) + 'z.png' : '';\n"
           "  document.documentElement.className = 'scripted';\n"
           "  document.getElementById('viewer').hidden = false;\n"
           "  document.getElementById('picture').src =\n"
           "    held.indexOf(' ' + file + ' ') >= 0 ? file : '" +
           files.front() +
           "';\n"
           "})();</script>\n";
}

// The viewer the script fills in: controls, the picture with its legend, summary and task.
std::string viewerHtml(const SiteDay& day) {
    std::string html;
    html += "<main id=\"viewer\" hidden>\n<div class=\"controls\">\n";
    html += "<label class=\"param\">Parameter <select id=\"param\"></select></label>\n";
    html += "<div class=\"hours\">\n";
    html += "<button type=\"button\" id=\"prev\" aria-label=\"Previous hour\">&#9664;</button>\n";
    html +=
        "<input type=\"range\" id=\"hour\" min=\"0\" max=\"0\" step=\"1\" value=\"0\" "
        "aria-label=\"Hour\">\n";
    html += "<button type=\"button\" id=\"next\" aria-label=\"Next hour\">&#9654;</button>\n";
    html += "</div>\n</div>\n<p id=\"notice\" class=\"notice\" role=\"status\" hidden></p>\n";
    html += "<p id=\"when\" class=\"when\" aria-live=\"polite\"></p>\n";
    html += "<figure";
    // The ratio is the width over the height of the picture plus the legend's fixed height, given
    // to the style as --ratio. It is left out when a size is unknown, which also avoids dividing
    // by zero.
    if (day.pictureWidth > 0 && day.pictureHeight > 0) {
        // The picture as wide as the window allows while it stays, with its legend (as wide as
        // the picture), within the window's height.
        char ratio[32];
        std::snprintf(
            ratio, sizeof ratio, "%.4f",
            static_cast<double>(day.pictureWidth) / (day.pictureHeight + ScaleLegend::kHeight));
        html += std::string(" style=\"--ratio: ") + ratio + "\"";
    }
    html += ">\n<img id=\"picture\" alt=\"\" elementtiming=\"picture\"";
    // Giving the size lets the browser reserve the picture's space before it loads.
    if (day.pictureWidth > 0 && day.pictureHeight > 0) {
        html += " width=\"" + std::to_string(day.pictureWidth) + "\" height=\"" +
                std::to_string(day.pictureHeight) + "\"";
    }
    // The early script comes right after the picture element, so #viewer and #picture already
    // exist when it runs, and the picture's request starts before the rest of the page arrives.
    html += ">\n" + firstPictureScript(day);
    html += "<img id=\"legend\" alt=\"\">\n</figure>\n";
    html += "<p id=\"legend-text\" class=\"legend-text\"></p>\n";
    html += "<p id=\"summary\"></p>\n<p id=\"task\"></p>\n";
    // The route section is written only for a day with a route. Its table body is left empty for
    // the script to fill.
    if (day.route) {
        html += "<section id=\"route\" aria-labelledby=\"route-heading\">\n";
        html += "<h2 id=\"route-heading\">Route forecast along the task</h2>\n";
        html += "<p id=\"verdict\" class=\"verdict\"></p>\n<p id=\"threshold\"></p>\n";
        html += "<table id=\"turnpoints\">\n<caption id=\"turnpoints-caption\"></caption>\n";
        html +=
            "<thead><tr><th scope=\"col\">Turnpoint</th><th scope=\"col\">km</th>"
            "<th scope=\"col\" id=\"turnpoints-value\">Value</th></tr></thead>\n";
        html += "<tbody></tbody>\n</table>\n</section>\n";
    }
    html += "<div id=\"extras\"></div>\n</main>\n";
    // The full-size view starts hidden and is shown by the script.
    html +=
        "<div id=\"full\" class=\"full\" role=\"dialog\" aria-modal=\"true\" "
        "aria-label=\"Picture at full size\" hidden>\n";
    html +=
        "<button type=\"button\" id=\"full-close\" aria-label=\"Close the full-size "
        "picture\">&#10005;</button>\n<img id=\"full-picture\" alt=\"\">\n</div>\n";
    return html;
}

// Without the script: every picture as a link, by parameter.
std::string pictureListHtml(const SiteDay& day) {
    std::string html;
    html += "<section id=\"list\">\n";
    // An empty day still gets the list section, with a line saying it holds no forecast.
    if (day.pictures.empty()) {
        html += "<p>The day holds no forecast for this map.</p>\n";
    }
    if (!day.task.empty()) {
        html += "<p>Task " + escapeHtml(day.task) + ": " + escapeHtml(day.taskDistance) + " " +
                escapeHtml(day.taskUnit) + " from centre to centre.</p>\n";
    }
    if (day.route) {
        html += "<p>Route forecast along the task: " + escapeHtml(day.route->verdict) + ".</p>\n";
    }
    // Parameters follow day.parameters, and each one's pictures follow day.pictures. A parameter
    // with no pictures gets a heading with an empty list.
    for (const SiteParameter& parameter : day.parameters) {
        html += "<h2>" + escapeHtml(parameter.name);
        if (!parameter.unit.empty()) {
            html += " (" + escapeHtml(parameter.unit) + ")";
        }
        html += "</h2>\n";
        if (!parameter.summary.empty()) {
            html += "<p>" + escapeHtml(parameter.summary) + "</p>\n";
        }
        html += "<ul>\n";
        for (const SitePicture& p : day.pictures) {
            if (p.code != parameter.code) {
                continue;
            }
            // The links are relative names, so they open the pictures beside index.html wherever
            // the folder is served.
            html += "<li><a href=\"" + escapeHtml(p.file) + "\">" + escapeHtml(p.localLabel) +
                    " local, " + zuluLabel(p.zulu) + ", " + escapeHtml(p.period) +
                    " forecast</a> (<a href=\"" + escapeHtml(p.legend) + "\">legend</a>)</li>\n";
        }
        html += "</ul>\n";
    }
    for (const SiteExtra& extra : day.extras) {
        html += "<p><a href=\"" + escapeHtml(extra.file) + "\">" + escapeHtml(extra.caption) +
                "</a></p>\n";
    }
    html += "</section>\n";
    return html;
}

}  // namespace

std::string indexHtml(const SiteDay& day) {
    // The viewer comes before the list, so the early script's elements exist first.
    std::string html = pageHead(day);
    html += viewerHtml(day);
    html += pictureListHtml(day);
    html +=
        "<footer><p>Published with Glidara. Forecast pictures are a guide; check the "
        "official weather before you fly.</p></footer>\n";
    // The data comes last, as a JSON script element the browser does not run, just before
    // script.js, so the script finds every element and the data already in place.
    html +=
        "<script id=\"day-data\" type=\"application/json\">" + embeddedData(day) + "</script>\n";
    html += "<script src=\"script.js\"></script>\n</body>\n</html>\n";
    return html;
}

}  // namespace glidara
