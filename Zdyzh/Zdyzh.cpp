/*
 * Turns a table file into grid cells or a row stream by choosing a layout and handing the file to
 * that layout's loader, and supplies the text helpers the loaders share. The layout comes from a
 * given name or, without one, from the file name's extension, and LoadByLayout is the switch that
 * grids and streams both pass through. SplitViews cuts a line into views of it, and SplitFields
 * copies those views out. CellBudget holds what is left of the size allowance: Spend reduces it,
 * Foresee only tests an estimate against it.
 */
#include "Zdyzh/Zdyzh.h"

#include "Zdyzh/ReaderInternals.h"
#include "rtl/convert.h"
#include "rtl/errors.h"
#include "rtl/gbk.h"
#include "rtl/words.h"

#include <algorithm>

namespace Zdyzh {

namespace {

std::string UpperCaseExtension(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    // A slash after the last dot puts that dot in a directory name, as in "a.b/table", so there is
    // no extension.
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

} // namespace

LayoutChoice ChooseLayout(const std::string& fileName) {
    const std::string extension = UpperCaseExtension(fileName);
    if (extension == ".DBF") {
        return {Layout::Dbf, 0};
    }
    // Only the first letter after the dot counts here, so .dhf and .dat both read as
    // comma-delimited, and .DBF has to be caught above or it would join them. A .csv file falls to
    // CommaText; Rfc4180 is reached by its layout name alone.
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

namespace {

struct NamedChoice {
    std::string_view name;
    LayoutChoice choice;
};

constexpr NamedChoice kLayoutNames[] = {
    {"dhf", {Layout::Delimited, ','}},     {"txt", {Layout::Delimited, '`'}},
    {"tab", {Layout::Delimited, '\t'}},    {"sdf", {Layout::FixedWidth, ' '}},
    {"commatext", {Layout::CommaText, 0}}, {"dbf", {Layout::Dbf, 0}},
    {"csv", {Layout::Rfc4180, 0}}};

} // namespace

bool IsLayoutName(std::string_view name) {
    return std::any_of(std::begin(kLayoutNames), std::end(kLayoutNames),
                       [&](const NamedChoice& named) { return named.name == name; });
}

bool ReadsAsDbf(const std::string& fileName, std::string_view layout) {
    return (layout.empty() ? ChooseLayout(fileName) : NamedLayout(layout)).layout == Layout::Dbf;
}

LayoutChoice NamedLayout(std::string_view name) {
    for (const NamedChoice& named : kLayoutNames) {
        if (named.name == name) {
            return named.choice;
        }
    }
    throw rtl::Exception("no table layout is named " + std::string(name));
}

namespace {

template <TableTarget Table>
void LoadByLayout(const std::string& fileName, Table& table, std::string_view layout = {}) {
    const LayoutChoice choice = layout.empty() ? ChooseLayout(fileName) : NamedLayout(layout);
    switch (choice.layout) {
    case Layout::Rfc4180:
        LoadRfc4180(fileName, table);
        return;
    case Layout::Dbf:
        LoadDbf(fileName, table);
        return;
    case Layout::CommaText:
        LoadCommaText(fileName, table);
        return;
    case Layout::Delimited:
    case Layout::FixedWidth:
        LoadSeparatedFile(fileName, table, choice);
        return;
    }
}

} // namespace

void LoadTableFile(const std::string& fileName, Grid& grid) {
    LoadByLayout(fileName, grid);
}

void LoadRateTableFile(const std::string& fileName, Grid& grid) {
    LoadByLayout(fileName, grid, "dhf");
}

void StreamTableFile(const std::string& fileName, RowStream& stream, std::string_view layout) {
    LoadByLayout(fileName, stream, layout);
    // Reached only when the loader returns: if it throws, Finish is not called.
    stream.Finish();
}

void LoadCommaTextFile(const std::string& fileName, Grid& grid) {
    LoadCommaText(fileName, grid);
}

void LoadDbfFile(const std::string& fileName, Grid& grid) {
    LoadDbf(fileName, grid);
}

// Splits like SplitFields into views of the line; returns how many entries it wrote.
std::size_t SplitViews(std::string_view line, char separator,
                       std::vector<std::string_view>& fields) {
    const std::size_t limit = std::min<std::size_t>(fields.size(), kMaxFields);
    if (limit == 0) {
        return 0;
    }
    // Fields are short: the line is searched eight bytes at a time rather than a field at a time.
    std::size_t i = 0;
    std::size_t start = 0;
    // Closes the field running from start up to the separator at this position and moves start
    // past it. True means the array is full, and the rest of the line is then dropped.
    const auto mark = [&](std::size_t at) {
        fields[i++] = std::string_view(line.data() + start, at - start);
        start = at + 1;
        return i == limit;
    };
    std::size_t pos = 0;
    for (; pos + rtl::kWordBytes <= line.size(); pos += rtl::kWordBytes) {
        // Each mark is a separator among these eight bytes; marks & (marks - 1) clears the lowest,
        // so fields close from left to right.
        for (std::uint64_t marks = rtl::BytesEqual(rtl::LoadWord(line.data() + pos),
                                                   static_cast<unsigned char>(separator));
             marks != 0; marks &= marks - 1) {
            if (mark(pos + rtl::FirstMarked(marks))) {
                return i;
            }
        }
    }
    // The tail is searched as the line's last eight bytes, which can overlap bytes already seen;
    // the mask drops those before pos so that no separator counts twice. For 13 bytes the loop
    // stops at pos 8, base is 5, and bytes 8 to 12 are kept. Lines under eight bytes take the loop
    // below.
    if (pos < line.size() && line.size() >= rtl::kWordBytes) {
        const rtl::LastWord last = rtl::LastWordFrom(line, pos);
        const std::size_t base = line.size() - rtl::kWordBytes;
        for (std::uint64_t marks =
                 rtl::BytesEqual(last.word, static_cast<unsigned char>(separator)) & last.mask;
             marks != 0; marks &= marks - 1) {
            if (mark(base + rtl::FirstMarked(marks))) {
                return i;
            }
        }
        pos = line.size();
    }
    for (; pos < line.size(); ++pos) {
        if (line[pos] == separator && mark(pos)) {
            return i;
        }
    }
    // There is room for this entry, as filling the last one returns above. A line ending in a
    // separator yields a final empty field.
    fields[i] = line.substr(start);
    return i + 1;
}

namespace {

[[noreturn]] void ThrowTooLarge() {
    throw rtl::Exception("表格超出本程序能容纳的大小（6700万个单元格或384 MB）；"
                         "vantel-cli grid 可以逐行转换任意大小的表格");
}

} // namespace

void CellBudget::Spend(std::uint64_t cells, std::uint64_t bytes) {
    // Both limits are tested before either is reduced, so a refused row leaves the budget as it
    // was.
    if (cells > cellsLeft_ || bytes > bytesLeft_) {
        ThrowTooLarge();
    }
    cellsLeft_ -= cells;
    bytesLeft_ -= bytes;
}

void CellBudget::Foresee(std::int64_t cells, std::int64_t bytes) const {
    // An estimate of zero or less passes, and the sign is tested first because the cast would make
    // a negative one huge. In LoadSeparatedFile, 1000 lines left of 50 cells in a 60000-byte file
    // give 50000 - 60000 = -10000 cells, which passes.
    if ((cells > 0 && static_cast<std::uint64_t>(cells) > cellsLeft_) ||
        (bytes > 0 && static_cast<std::uint64_t>(bytes) > bytesLeft_)) {
        ThrowTooLarge();
    }
}

void CheckFieldCount(std::uint64_t fields) {
    if (fields > static_cast<std::uint64_t>(kMaxFields)) {
        throw rtl::Exception("表格有" + std::to_string(fields) + "列，超过本程序能读的" +
                             std::to_string(kMaxFields) + "列");
    }
}

void SplitFields(std::string_view line, char separator, std::vector<std::string>& fields) {
    std::vector<std::string_view> views(fields.size());
    const std::size_t written = SplitViews(line, separator, views);
    for (std::size_t i = 0; i < written; ++i) {
        fields[i].assign(views[i]);
    }
}

void SetGridRow(Grid& grid, int row, const std::vector<std::string>& fields) {
    SetRowFromFields(grid, row, fields);
}

int CountSeparators(std::string_view line, std::string_view separator) {
    int count = 0;
    int position = 0;
    for (;;) {
        // The search resumes one byte after the start of the last match, so matches may overlap:
        // ",," is counted twice in ",,,".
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
    // Without the cast, bytes of 128 and up, as in GBK or UTF-8 characters, would be negative
    // where char is signed and would be trimmed too.
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) {
        ++i;
    }
    return text.substr(i);
}

std::uint8_t DescriptorWidth(std::string_view descriptor, rtl::Encoding encoding) {
    const std::string_view d = TrimText(descriptor);
    std::string_view widthText;
    // For N and M the width stands between the letter and the dot, so N10.2 gives 10; without a
    // dot the width text is empty. For other letters it is all that follows, so C20 gives 20.
    if (!d.empty() && (d[0] == 'N' || d[0] == 'M')) {
        const std::size_t dot = d.find('.');
        widthText = dot == std::string_view::npos ? std::string_view{} : d.substr(1, dot - 1);
    } else if (!d.empty()) {
        widthText = d.substr(1);
    }
    const std::int32_t width = rtl::StrToInt(rtl::Decode(widthText, encoding));
    // Only the low eight bits are kept: 300 becomes 44.
    return static_cast<std::uint8_t>(width & 0xFF);
}

} // namespace Zdyzh
