#include "Zdyzh/GridText.h"

#include "rtl/gbk.h"

namespace Zdyzh {

namespace {

std::string CsvField(const std::string& cell) {
    if (cell.find_first_of(",\"\r\n") == std::string::npos) {
        return cell;
    }
    std::string quoted = "\"";
    for (char c : cell) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::string TabField(std::string cell) {
    for (char& c : cell) {
        if (c == '\t' || c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return cell;
}

} // namespace

std::string GridToCsv(const Grid& grid) {
    std::string text;
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col) {
            if (col > 0) {
                text += ',';
            }
            text += CsvField(grid.Cell(col, row));
        }
        text += "\r\n";
    }
    return text;
}

std::string GridToCsvFile(const Grid& grid, CsvEncoding encoding) {
    const std::string csv = GridToCsv(grid);
    return encoding == CsvEncoding::Gbk ? rtl::Utf8ToGbk(csv) : "\xEF\xBB\xBF" + csv;
}

std::string GridToTabText(const Grid& grid) {
    std::string text;
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col) {
            if (col > 0) {
                text += '\t';
            }
            text += TabField(grid.Cell(col, row));
        }
        text += '\n';
    }
    return text;
}

} // namespace Zdyzh
