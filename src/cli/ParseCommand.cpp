/*
 * Runs parse on one forecast field file. It finds the "---" marker, reads the header from there,
 * and reads the values when the header allows. It prints the header fields, any error and the
 * value rows as one line of JSON. The status is 0 only when the header parsed and the values were
 * read, 1 otherwise, and 2 for a wrong argument count.
 */
#include <cmath>
#include <iostream>

#include <nlohmann/json.hpp>

#include "cli/Command.h"
#include "cli/JsonText.h"
#include "common/TextFile.h"
#include "forecast/DataGrid.h"
#include "forecast/ProviderText.h"

namespace glidara::cli {

namespace {

// An absent value prints as null. A finite whole double below 9e15 in size prints as an integer,
// so 12.0 gives 12 and 12.5 stays 12.5; the bound keeps the cast within long long.
template <typename T>
nlohmann::json orNull(const std::optional<T>& value) {
    if (!value) {
        return nullptr;
    }
    if constexpr (std::is_floating_point_v<T>) {
        // Whole numbers print without a fraction, as the provider writes them.
        if (std::isfinite(*value) && *value == std::floor(*value) && std::fabs(*value) < 9e15) {
            return static_cast<long long>(*value);
        }
    }
    return *value;
}

FieldHeader parseHeader(const std::string& text, std::ostream& err) {
    FieldHeader header;
    const std::size_t marker = text.find("---");
    // Without the marker the header carries an error and stays unparsed, so the values are null
    // and the status is 1.
    if (marker == std::string::npos) {
        header.error = "No \"---\" marker in the file";
    } else if (const Status parsed =
                   readFieldHeader(header, std::string_view(text).substr(marker + 1));
               parsed.kind() == StatusKind::Refused) {
        // What the window would tell the pilot; the header error itself is in the JSON.
        err << parsed.message() << "\n";
    }
    return header;
}

// The field's values row by row, or null when the header or the body cannot be read.
nlohmann::json valuesJson(const FieldHeader& header) {
    nlohmann::json values = nullptr;
    DataGrid grid;
    // parsed() is tested first, and nx, ny, parameter and slot are only used after it; the body is
    // read only into a grid that accepted the header's size.
    if (header.parsed() && grid.resize(static_cast<int>(*header.nx), *header.ny) &&
        readFieldBody(header, grid)) {
        values = nlohmann::json::array();
        // Rows run y = 1..ny and columns x = 1..nx, so a field 3 wide and 2 high prints two rows
        // of three, values[0][0] being cell (1,1).
        for (int y = 1; y <= grid.ny(); ++y) {
            nlohmann::json row = nlohmann::json::array();
            for (int x = 1; x <= grid.nx(); ++x) {
                row.push_back(grid.at(*header.parameter, *header.slot, x, y));
            }
            values.push_back(std::move(row));
        }
    }
    return values;
}

nlohmann::ordered_json headerJson(const FieldHeader& header, const nlohmann::json& values) {
    nlohmann::json gridBounds = nlohmann::json::array();
    // Always four entries: each is null when the header had no bounds.
    for (int i = 0; i < 4; ++i) {
        gridBounds.push_back(header.gridBounds
                                 ? orNull(std::optional<double>((*header.gridBounds)[i]))
                                 : nlohmann::json(nullptr));
    }
    nlohmann::ordered_json result;
    result["param"] = orNull(header.parameter);
    result["validZ"] = orNull(header.validZulu);
    result["validLST"] = orNull(header.validLocal);
    result["year"] = orNull(header.year);
    result["month"] = orNull(header.month);
    result["day"] = orNull(header.day);
    result["weekday"] = orNull(header.weekday);
    result["fcst"] = orNull(header.forecastPeriod);
    result["region"] = orNull(header.region);
    result["indexs"] = gridBounds;
    result["analZ"] = orNull(header.analysisZulu);
    result["nx"] = orNull(header.nx);
    result["ny"] = orNull(header.ny);
    result["slot"] = orNull(header.slot);
    // A body cut short is as much an error of the file as a damaged header.
    result["error"] = header.error.empty() ? missingValues(header).value_or("") : header.error;
    result["header"] = header.header;
    result["values"] = values;
    return result;
}

}  // namespace

int runParse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << "usage: glidara-cli parse FILE\n";
        return 2;
    }
    const std::optional<std::string> text = readWholeFile(args[0]);
    if (!text) {
        err << "glidara-cli: cannot read \"" << args[0] << "\"\n";
        return 1;
    }
    const FieldHeader header = parseHeader(*text, err);
    const nlohmann::json values = valuesJson(header);
    out << jsonText(headerJson(header, values), -1) << "\n";
    // The JSON is printed even on failure; the status alone tells whether both header and values
    // were read.
    return header.parsed() && !values.is_null() ? 0 : 1;
}

}  // namespace glidara::cli
