#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "common/Text.h"

namespace glidara::cli {

namespace detail {

// Texts as UTF-8, and no negative zero (a value that rounded to 0 from below) printed as "-0.0".
template <class Json>
Json printable(const Json& value) {
    if (value.is_number_float() && value.template get<double>() == 0) {
        return Json(0.0);
    }
    if (value.is_string()) {
        return asUtf8(value.template get_ref<const std::string&>());
    }
    if (value.is_array()) {
        Json converted = Json::array();
        for (const auto& item : value) {
            converted.push_back(printable(item));
        }
        return converted;
    }
    if (value.is_object()) {
        Json converted = Json::object();
        for (const auto& item : value.items()) {
            converted[asUtf8(item.key())] = printable(item.value());
        }
        return converted;
    }
    return value;
}

}  // namespace detail

// The printed text of a command's result. Names and texts that come from files (turnpoint and
// map names, file names, field headers) may be in an older encoding: they are printed as UTF-8,
// read as Latin-1 when they are not UTF-8 already, so a command never fails on its output after
// it has done its work. A zero is never printed with a minus sign. `indent` -1 prints one line.
template <class Json>
std::string jsonText(const Json& result, int indent = 2) {
    return detail::printable(result).dump(indent);
}

}  // namespace glidara::cli
