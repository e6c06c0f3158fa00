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

namespace {

template <typename Field>
std::string JoinCells(const Grid& grid, char separator, const char* lineEnd, Field field) {
    std::string text;
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col) {
            if (col > 0) {
                text += separator;
            }
            text += field(grid.Cell(col, row));
        }
        text += lineEnd;
    }
    return text;
}

} // namespace

std::string GridToCsv(const Grid& grid) {
    return JoinCells(grid, ',', "\r\n", CsvField);
}

std::string GridToCsvFile(const Grid& grid, CsvEncoding encoding) {
    const std::string csv = GridToCsv(grid);
    return encoding == CsvEncoding::Gbk ? rtl::Utf8ToGbk(csv) : "\xEF\xBB\xBF" + csv;
}

std::string GridToTabText(const Grid& grid) {
    return JoinCells(grid, '\t', "\n", TabField);
}

} // namespace Zdyzh
