#include "Zdyzh/Zdyzh.h"

#include "Zdyzh/TextLines.h"
#include "rtl/convert.h"
#include "rtl/errors.h"
#include "rtl/files.h"
#include "rtl/gbk.h"

#include <algorithm>
#include <cstring>

namespace Zdyzh {

namespace {

constexpr int kMaxFields = 32767;

enum class Layout { Dbf, Delimited, FixedWidth, CommaText };

struct LayoutChoice {
    Layout layout;
    char separator;
};

std::string UpperCaseExtension(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || fileName.find('/', dot) != std::string::npos) {
        return {};
    }
    std::string extension = fileName.substr(dot);
    for (char& c : extension) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return extension;
}

LayoutChoice ChooseLayout(const std::string& fileName) {
    const std::string extension = UpperCaseExtension(fileName);
    if (extension == ".DBF") {
        return {Layout::Dbf, 0};
    }
    switch (extension.size() > 1 ? extension[1] : '\0') {
    case '9':
        return {Layout::Delimited, '\t'};
    case 'D':
        return {Layout::Delimited, ','};
    case 'S':
        return {Layout::FixedWidth, ' '};
    case 'T':
        return {Layout::Delimited, '`'};
    default:
        return {Layout::CommaText, 0};
    }
}

// Each field takes its width in bytes from the start, and one byte between fields is skipped.
std::size_t SliceFixedWidth(std::string_view line, const std::vector<std::uint8_t>& widths,
                            std::vector<std::string_view>& fields) {
    std::size_t start = 0;
    for (std::size_t k = 1; k < widths.size(); ++k) {
        fields[k - 1] = start < line.size() ? line.substr(start, widths[k]) : std::string_view{};
        start += widths[k] + 1u;
    }
    return widths.size() - 1;
}

// Splits like SplitFields into views of the line; returns how many entries it wrote.
std::size_t SplitViews(std::string_view line, char separator,
                       std::vector<std::string_view>& fields) {
    const std::size_t limit = std::min<std::size_t>(fields.size(), kMaxFields);
    if (limit == 0) {
        return 0;
    }
    // Fields are short: one pass over the line beats a library search per field.
    std::size_t i = 0;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < line.size(); ++pos) {
        if (line[pos] == separator) {
            fields[i++] = line.substr(start, pos - start);
            start = pos + 1;
            if (i == limit) {
                return i;
            }
        }
    }
    fields[i] = line.substr(start);
    return i + 1;
}

void SetLoadedCursor(Grid& grid) {
    grid.SetCol(1);
    grid.SetRow(2);
    grid.SetFixedRows(2);
}

void LoadSeparatedFile(const std::string& fileName, Grid& grid, LayoutChoice choice) {
    rtl::InputFile file(fileName);
    CellBudget budget(file.Size());
    TextLines lines(file);
    const char separator = choice.separator;
    const std::string firstLine(lines.ReadLine());
    const int separators = CountSeparators(firstLine, std::string_view(&separator, 1));
    grid.SetColCount(separators + 2);
    grid.SetRowCount(2);

    std::vector<std::string> fields(static_cast<std::size_t>(grid.ColCount()));
    std::vector<std::uint8_t> widths(fields.size());
    SplitFields(firstLine, separator, fields);
    const std::vector<std::string> descriptors = fields;
    SetGridRow(grid, 0, fields);
    SplitFields(lines.ReadLine(), separator, fields);
    SetGridRow(grid, 1, fields);
    for (std::size_t k = 1; k < widths.size(); ++k) {
        widths[k] = DescriptorWidth(descriptors[k - 1]);
    }

    // Cell k of a data row is field entry k - 1 decoded; the entries a line does not reach keep
    // the text of the line before, so those cells repeat the row above.
    std::vector<std::string_view> raw(fields.size());
    std::vector<std::string_view> leading(fields.size());
    std::vector<std::string> decoded(fields.size());
    std::string number;
    // A data line holds at least a line feed, and each of its cells at least a separator.
    const auto size = static_cast<std::size_t>(file.Size());
    grid.Reserve(size / 16, size / 2, size);
    for (;;) {
        const std::string_view line = lines.ReadLine();
        const std::size_t written =
            std::min(choice.layout == Layout::FixedWidth ? SliceFixedWidth(line, widths, raw)
                                                         : SplitViews(line, separator, raw),
                     fields.size() - 1);
        number = rtl::IntToStr(grid.RowCount() - 1);
        leading[0] = number;
        const bool asciiLine = rtl::IsAscii(line);
        for (std::size_t k = 0; k < written; ++k) {
            if (asciiLine || rtl::IsAscii(raw[k])) {
                leading[k + 1] = raw[k];
            } else {
                rtl::GbkToUtf8(raw[k], decoded[k]);
                leading[k + 1] = decoded[k];
            }
        }
        grid.AppendRow(std::span(leading).first(written + 1));
        budget.Spend(grid.StoredCells(grid.RowCount() - 1));
        if (lines.AtEnd()) {
            break;
        }
    }
    SetLoadedCursor(grid);
}

bool IsBlank(char c) {
    return c >= 1 && c <= 32;
}

// A double-quoted item: runs to the closing quote, a doubled quote standing for one.
std::string QuotedItem(std::string_view line, std::size_t& i) {
    std::string item;
    ++i;
    while (i < line.size()) {
        if (line[i] == '"') {
            if (i + 1 < line.size() && line[i + 1] == '"') {
                item += '"';
                i += 2;
                continue;
            }
            ++i;
            return item;
        }
        item += line[i++];
    }
    return item;
}

} // namespace

void LoadTableFile(const std::string& fileName, Grid& grid) {
    const LayoutChoice choice = ChooseLayout(fileName);
    switch (choice.layout) {
    case Layout::Dbf:
        LoadDbfFile(fileName, grid);
        return;
    case Layout::CommaText:
        LoadCommaTextFile(fileName, grid);
        return;
    case Layout::Delimited:
    case Layout::FixedWidth:
        LoadSeparatedFile(fileName, grid, choice);
        return;
    }
}

void LoadCommaTextFile(const std::string& fileName, Grid& grid) {
    rtl::InputFile file(fileName);
    TextLines lines(file);
    int row = 0;
    for (;;) {
        const std::string_view line = lines.ReadLine();
        if (row == 0) {
            grid.SetColCount(static_cast<int>(std::count(line.begin(), line.end(), ',')) + 1);
        }
        if (row >= grid.RowCount()) {
            grid.SetRowCount(row + 1);
        }
        std::vector<std::string> items = SplitCommaText(line);
        for (std::string& item : items) {
            item = item.empty() ? " " : rtl::GbkToUtf8(item);
        }
        grid.SetRowCells(row, items);
        ++row;
        if (lines.AtEnd()) {
            break;
        }
    }
    grid.SetRowCount(row);
    grid.SetFixedCols(0);
}

void CellBudget::Spend(std::uint64_t cells) {
    if (cells > left_) {
        throw rtl::Exception("表格文件有误：单元格数远超文件内容");
    }
    left_ -= cells;
}

void SplitFields(std::string_view line, char separator, std::vector<std::string>& fields) {
    std::vector<std::string_view> views(fields.size());
    const std::size_t written = SplitViews(line, separator, views);
    for (std::size_t i = 0; i < written; ++i) {
        fields[i].assign(views[i]);
    }
}

void SetGridRow(Grid& grid, int row, const std::vector<std::string>& fields) {
    std::vector<std::string> cells(static_cast<std::size_t>(grid.ColCount()));
    cells[0] = grid.Cell(0, row);
    for (std::size_t k = 1; k < cells.size(); ++k) {
        rtl::GbkToUtf8(fields[k - 1], cells[k]);
    }
    grid.SetRowCells(row, cells);
}

int CountSeparators(std::string_view line, std::string_view separator) {
    int count = 0;
    int position = 0;
    for (;;) {
        position = PosFrom(position + 1, line, separator);
        if (position == 0) {
            return count;
        }
        ++count;
    }
}

int PosFrom(int start, std::string_view text, std::string_view part) {
    if (start < 1 || static_cast<std::size_t>(start) > text.size()) {
        return 0;
    }
    const std::size_t found = text.find(part, static_cast<std::size_t>(start - 1));
    return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

std::string_view TrimText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) {
        ++i;
    }
    return text.substr(i);
}

std::uint8_t DescriptorWidth(std::string_view descriptor) {
    const std::string_view d = TrimText(descriptor);
    std::string_view widthText;
    if (!d.empty() && (d[0] == 'N' || d[0] == 'M')) {
        const std::size_t dot = d.find('.');
        widthText = dot == std::string_view::npos ? std::string_view{} : d.substr(1, dot - 1);
    } else if (!d.empty()) {
        widthText = d.substr(1);
    }
    const std::int32_t width = rtl::StrToInt(rtl::GbkToUtf8(widthText));
    return static_cast<std::uint8_t>(width & 0xFF);
}

std::vector<std::string> SplitCommaText(std::string_view line) {
    line = line.substr(0, line.find('\0'));
    std::vector<std::string> items;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
    };
    skipBlanks();
    while (i < line.size()) {
        if (line[i] == '"') {
            items.push_back(QuotedItem(line, i));
        } else {
            const std::size_t start = i;
            while (i < line.size() && line[i] != ',' && !IsBlank(line[i])) {
                ++i;
            }
            items.emplace_back(line.substr(start, i - start));
        }
        skipBlanks();
        if (i < line.size() && line[i] == ',') {
            if (i + 1 == line.size()) {
                items.emplace_back();
            }
            ++i;
            skipBlanks();
        }
    }
    return items;
}

} // namespace Zdyzh
