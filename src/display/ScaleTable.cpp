#include "display/ScaleTable.h"

#include <fstream>
#include <vector>

#include "common/Text.h"
#include "common/TextFile.h"

namespace glidara {

ScaleTable::Row splitScaleLine(std::string_view line) {
    ScaleTable::Row row{};
    std::size_t field = 0;
    while (field < ScaleTable::kFields) {
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos) {
            row[field] = trim(line);
            break;
        }
        row[field++] = std::string(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    return row;
}

std::string joinScaleLine(const ScaleTable::Row& row) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) {
            line += '\t';
        }
        line += row[i];
    }
    return line;
}

void readScaleFile(const std::filesystem::path& file, ScaleTable& table) {
    const auto lines = readTextLines(file);
    if (!lines) {
        std::error_code error;
        if (!std::filesystem::exists(file, error)) {
            std::ofstream create(file, std::ios::binary);
        }
        return;
    }
    for (std::size_t p = 1; p <= kParameterCount && p <= lines->size(); ++p) {
        table.rows[p] = splitScaleLine((*lines)[p - 1]);
    }
}

Status writeScaleFile(const std::filesystem::path& file, const ScaleTable& table) {
    std::vector<std::string> lines;
    for (std::size_t p = 1; p <= kParameterCount; ++p) {
        lines.push_back(joinScaleLine(table.rows[p]));
    }
    return writeTextLines(file, lines);
}

}  // namespace glidara
