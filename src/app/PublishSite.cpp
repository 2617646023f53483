#include "app/PublishSite.h"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

namespace glidara {

namespace {

std::string zuluLabel(int zulu) {
    char text[8];
    std::snprintf(text, sizeof text, "%02dZ", zulu);
    return text;
}

// Hours in the order of the forecast day: 12Z first, 3Z last.
int dayOrder(int zulu) {
    return (zulu + 12) % 24;
}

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

nlohmann::json optionalJson(const std::optional<double>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

nlohmann::json dayData(const SiteDay& day) {
    nlohmann::json data;
    data["title"] = day.title;
    data["map"] = day.map;
    data["date"] = day.date;
    data["dateText"] = day.dateText;
    data["fetched"] = day.fetched.empty() ? nlohmann::json(nullptr) : nlohmann::json(day.fetched);
    data["zuluOffset"] = day.zuluOffset;
    data["pictureWidth"] = day.pictureWidth;
    data["pictureHeight"] = day.pictureHeight;
    data["task"] = day.task.empty() ? nlohmann::json(nullptr)
                                    : nlohmann::json{{"text", day.task},
                                                     {"distance", day.taskDistance},
                                                     {"unit", day.taskUnit}};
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
                            {"drawn", p.drawn}});
    }
    nlohmann::json parameters = nlohmann::json::array();
    for (const SiteParameter& p : day.parameters) {
        nlohmann::json held = nlohmann::json::array();
        for (const SitePicture& picture : day.pictures) {
            if (picture.code == p.code) {
                held.push_back(picture.zulu);
            }
        }
        nlohmann::json best = nullptr;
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
    return data;
}

// Held texts may come from files in any encoding; what is not UTF-8 is replaced, never refused.
std::string jsonText(const nlohmann::json& data, int indent) {
    return data.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string dayJson(const SiteDay& day) {
    return jsonText(dayData(day), 1) + "\n";
}

namespace {

// The data goes into the page itself, so the first picture needs no second request; "</"
// inside it would end the script element.
std::string embeddedData(const SiteDay& day) {
    std::string embedded = jsonText(dayData(day), -1);
    for (std::size_t at = embedded.find("</"); at != std::string::npos;
         at = embedded.find("</", at)) {
        embedded.replace(at, 2, "<\\/");
    }
    return embedded;
}

// The document's head and the page header with the title, map, date and fetch time.
std::string pageHead(const SiteDay& day) {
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
    if (!day.fetched.empty()) {
        html += " \xC2\xB7 data fetched " + escapeHtml(day.fetched);
    }
    html += "</p>\n</header>\n";
    return html;
}

// The viewer the script fills in: controls, the picture with its legend, summary and task.
std::string viewerHtml(const SiteDay& day) {
    const SitePicture* first = day.pictures.empty() ? nullptr : &day.pictures.front();
    std::string html;
    html += "<main id=\"viewer\" hidden>\n<div class=\"controls\">\n";
    html += "<label class=\"param\">Parameter <select id=\"param\"></select></label>\n";
    html += "<div class=\"hours\">\n";
    html += "<button type=\"button\" id=\"prev\" aria-label=\"Previous hour\">&#9664;</button>\n";
    html +=
        "<input type=\"range\" id=\"hour\" min=\"0\" max=\"0\" step=\"1\" value=\"0\" "
        "aria-label=\"Hour\">\n";
    html += "<button type=\"button\" id=\"next\" aria-label=\"Next hour\">&#9654;</button>\n";
    html += "</div>\n</div>\n<p id=\"when\" class=\"when\" aria-live=\"polite\"></p>\n";
    html += "<figure";
    if (day.pictureWidth > 0 && day.pictureHeight > 0) {
        // The picture as wide as the window allows while it stays within the window's height.
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.4f",
                      static_cast<double>(day.pictureWidth) / day.pictureHeight);
        html += std::string(" style=\"--ratio: ") + ratio + "\"";
    }
    html += ">\n<img id=\"picture\" alt=\"\"";
    if (first) {
        html += " src=\"" + escapeHtml(first->file) + "\"";
    }
    if (day.pictureWidth > 0 && day.pictureHeight > 0) {
        html += " width=\"" + std::to_string(day.pictureWidth) + "\" height=\"" +
                std::to_string(day.pictureHeight) + "\"";
    }
    html += ">\n<img id=\"legend\" alt=\"\"";
    if (first) {
        html += " src=\"" + escapeHtml(first->legend) + "\"";
    }
    html += ">\n</figure>\n<p id=\"summary\"></p>\n<p id=\"task\"></p>\n";
    html += "<div id=\"extras\"></div>\n</main>\n";
    return html;
}

// Without the script: every picture as a link, by parameter.
std::string pictureListHtml(const SiteDay& day) {
    std::string html;
    html += "<section id=\"list\">\n";
    if (day.pictures.empty()) {
        html += "<p>The day holds no forecast for this map.</p>\n";
    }
    if (!day.task.empty()) {
        html += "<p>Task " + escapeHtml(day.task) + ": " + escapeHtml(day.taskDistance) +
                " miles from centre to centre.</p>\n";
    }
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
    std::string html = pageHead(day);
    html += viewerHtml(day);
    html += pictureListHtml(day);
    html +=
        "<footer><p>Published with Glidara. Forecast pictures are a guide; check the "
        "official weather before you fly.</p></footer>\n";
    html +=
        "<script id=\"day-data\" type=\"application/json\">" + embeddedData(day) + "</script>\n";
    html += "<script src=\"script.js\"></script>\n</body>\n</html>\n";
    return html;
}

}  // namespace glidara
