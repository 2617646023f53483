/*
 * Reads one day-store file and prints its content on `out` as one JSON object. The object holds
 * the layout, the counts P, T, K, nx and ny, a "records" array and a "values" object. The exit
 * status is 2 for a wrong argument count, 1 when the file cannot be read and 0 otherwise. A layout
 * other than Current is printed as "earliest".
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "cli/Command.h"
#include "cli/JsonText.h"
#include "forecast/DayStore.h"

namespace glidara::cli {

int runStore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << "usage: glidara-cli store FILE\n";
        return 2;
    }
    const Result<DayStoreContent> decoded = readDayStoreFile(args[0]);
    if (!decoded.ok()) {
        err << decoded.status().message() << "\n";
        return 1;
    }
    const DayStoreContent& content = *decoded;

    nlohmann::ordered_json result;
    result["layout"] = content.layout == StoreLayout::Current ? "current" : "earliest";
    result["P"] = content.parameters;
    result["T"] = content.slots;
    result["K"] = content.recordWords;
    result["nx"] = content.nx;
    result["ny"] = content.ny;
    nlohmann::json records = nlohmann::json::array();
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    // Both indices count from 1 and the loop bounds are the constants, not the file's counts. So
    // "records" always holds kParameterCount rows of kTimeSlots record words, unheld slots
    // included.
    for (int p = 1; p <= kParameterCount; ++p) {
        nlohmann::json slots = nlohmann::json::array();
        for (int t = 1; t <= kTimeSlots; ++t) {
            const DownloadRecord& record = content.status.at(p, t);
            slots.push_back(record.words());
            // Only held slots get an entry in "values", so a slot that is not held shows up in
            // "records" alone.
            if (!record.held()) {
                continue;
            }
            nlohmann::json columns = nlohmann::json::array();
            // Columns run over x and each column over y, so a grid value is read as
            // values["p,t"][x-1][y-1].
            for (int x = 1; x <= content.nx; ++x) {
                nlohmann::json column = nlohmann::json::array();
                for (int y = 1; y <= content.ny; ++y) {
                    column.push_back(content.grid.at(p, t, x, y));
                }
                columns.push_back(std::move(column));
            }
            // The key joins the one-based indices, so parameter 3 at slot 7 is stored under "3,7".
            values[std::to_string(p) + "," + std::to_string(t)] = std::move(columns);
        }
        records.push_back(std::move(slots));
    }
    result["records"] = std::move(records);
    result["values"] = std::move(values);
    out << jsonText(result, -1) << "\n";
    return 0;
}

}  // namespace glidara::cli
