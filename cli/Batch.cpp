#include "cli/Batch.h"

#include "calc/Insurance.h"
#include "rtl/money.h"

#include "Zdyzh/GridText.h"
#include "Zdyzh/Zdyzh.h"
#include "cli/InputTable.h"
#include "cli/OrderedWorkers.h"
#include "cli/ProductRows.h"
#include "cli/Progress.h"
#include "rtl/encoding.h"
#include "rtl/errors.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

constexpr std::size_t kBlockRows = 1024;
// A block is handed on once its rows and their output come to about this many bytes, and the
// blocks out with the workers hold at most kBytesOut of the book, however wide its rows.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
constexpr std::size_t kBytesOut = std::size_t{8} << 20;
// The widest line text output writes: wider ones are for a program, as CSV or JSON.
constexpr std::size_t kMaxTextLine = std::size_t{1} << 20;

// How a column of the book is read: the product; a field, named by its key (a value; a list of
// values separated by blanks; a yes/no switch whose "no" turns it off). Any other column is
// passed through.
enum class Use { Product, Kind, Field, PassThrough };

constexpr std::array<std::string_view, 4> kFigureColumns = {"interest", "tax", "afterTax", "error"};
// About the bytes of a row's figures and message.
constexpr std::size_t kFigureBytes = 64;

struct Column {
    std::string name;
    Use use = Use::PassThrough;
    calc::Field field{};
    calc::FieldShape shape{}; // the field's
};

// The field a column's name is the key of, if any.
std::optional<calc::Field> FieldNamed(std::string_view name) {
    for (const calc::FieldInfo& info : calc::AllFields()) {
        if (info.key == name) {
            return info.field;
        }
    }
    return std::nullopt;
}

// The book's columns as its header row names them.
struct Layout {
    std::vector<Column> columns;
    std::size_t product = 0;
    std::optional<std::size_t> kind; // picks among products that share a command
    // Passed through, and also what a depositor holds at each bank is summed by.
    std::optional<std::size_t> bank;
    std::optional<std::size_t> depositor;
    std::vector<std::size_t> passed; // the columns passed through, in order
    std::vector<std::size_t> fields; // the columns that give fields, in order
    std::vector<std::string> output; // the output's header: those columns, then the figures
};

std::string ColumnNumber(std::size_t index) {
    return "第" + std::to_string(index + 1) + "列";
}

// Each column the batch reads stands once, and no column of the book's own takes the name of a
// figure the batch writes: either would leave a reader of the output guessing.
void CheckColumnName(const Layout& layout, const Column& column) {
    const auto same = std::find_if(layout.columns.begin(), layout.columns.end(),
                                   [&](const Column& other) { return other.name == column.name; });
    if (column.use != Use::PassThrough && same != layout.columns.end()) {
        throw rtl::Exception("表头的" + ColumnNumber(layout.columns.size()) + "和" +
                             ColumnNumber(static_cast<std::size_t>(same - layout.columns.begin())) +
                             "都叫" + column.name + "：每个列名只能有一列");
    }
    if (column.use == Use::PassThrough && std::find(kFigureColumns.begin(), kFigureColumns.end(),
                                                    column.name) != kFigureColumns.end()) {
        throw rtl::Exception("表头的" + ColumnNumber(layout.columns.size()) + "叫" + column.name +
                             "，与批量计算写出的结果列同名：请给它改个名字");
    }
}

// Blank names at the end of the header name no column: the reader widens the header row to the
// widest row below it.
Layout LayoutOf(std::span<const std::string_view> header) {
    while (!header.empty() && header.back().empty()) {
        header = header.first(header.size() - 1);
    }
    Layout layout;
    std::optional<std::size_t> product;
    for (const std::string_view name : header) {
        Column column{std::string(name)};
        if (name == "product") {
            column.use = Use::Product;
        } else if (name == "kind") {
            column.use = Use::Kind;
        } else if (const std::optional<calc::Field> field = FieldNamed(name)) {
            column.use = Use::Field;
            column.field = *field;
            column.shape = calc::InfoOf(*field).shape;
        }
        CheckColumnName(layout, column);
        if (column.use == Use::Field) {
            layout.fields.push_back(layout.columns.size());
        } else if (column.use == Use::Product) {
            product = layout.columns.size();
        } else if (column.use == Use::Kind) {
            layout.kind = layout.columns.size();
        } else if (column.use == Use::PassThrough) {
            if (name == "bank") {
                layout.bank = layout.columns.size();
            } else if (name == "depositor") {
                layout.depositor = layout.columns.size();
            }
            layout.passed.push_back(layout.columns.size());
            layout.output.push_back(column.name);
        }
        layout.columns.push_back(std::move(column));
    }
    if (!product) {
        throw rtl::Exception("第一行（表头）没有product列：它要写出各列的名字");
    }
    layout.product = *product;
    layout.output.insert(layout.output.end(), kFigureColumns.begin(), kFigureColumns.end());
    return layout;
}

// A row of a block: the cells it holds, and empty ones after them up to the header's width.
class RowCells {
  public:
    RowCells(const std::string& bytes, std::span<const std::uint32_t> ends, std::uint32_t start)
        : bytes_(bytes), ends_(ends), start_(start) {}
    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t col) const {
        if (col >= ends_.size()) {
            return {};
        }
        const std::uint32_t from = col == 0 ? start_ : ends_[col - 1];
        return std::string_view(bytes_).substr(from, ends_[col] - from);
    }

  private:
    const std::string& bytes_;
    std::span<const std::uint32_t> ends_;
    std::uint32_t start_;
};

// Rows as read, and the same rows as written. A row keeps the cells it has, one after the other,
// so that a book of many columns and short rows takes the room of its bytes.
struct Block {
    std::string bytes;                     // the cells, row after row
    std::vector<std::uint32_t> cellEnds;   // where each cell ends in bytes
    std::vector<std::uint32_t> rowEnds;    // where each row's cells end in cellEnds
    std::vector<unsigned char> overflowed; // a row with a field beyond the header's
    std::size_t rows = 0;
    std::size_t bytesRead = 0; // about the bytes of the book the rows took
    std::size_t weight = 0;    // about the bytes the rows and their output take
    std::string text;
    std::vector<std::size_t> widths; // text: each output column's display width
    std::size_t failed = 0;
    // Each priced deposit's bank, depositor and principal with interest, where the book names
    // banks.
    struct Insured {
        std::string bank;
        std::string depositor;
        long double value;
    };
    std::vector<Insured> insured;

    RowCells Row(std::size_t row) const {
        const std::uint32_t first = row == 0 ? 0 : rowEnds[row - 1];
        const std::uint32_t start = first == 0 ? 0 : cellEnds[first - 1];
        return {bytes, std::span(cellEnds).subspan(first, rowEnds[row] - first), start};
    }
};

// The cells of a row that give fields, or why they cannot.
std::string FieldCellsOf(const Layout& layout, const RowCells& cells,
                         std::vector<FieldCell>& fields) {
    fields.clear();
    for (const std::size_t col : layout.fields) {
        const Column& column = layout.columns[col];
        const std::string_view value = cells[col];
        if (value.empty()) {
            continue;
        }
        switch (column.shape) {
        case calc::FieldShape::Value:
            fields.push_back({column.field, value});
            break;
        case calc::FieldShape::List:
            for (std::size_t start = value.find_first_not_of(' '); start != std::string::npos;) {
                const std::size_t end = std::min(value.find(' ', start), value.size());
                fields.push_back({column.field, value.substr(start, end - start)});
                start = value.find_first_not_of(' ', end);
            }
            break;
        case calc::FieldShape::Switch:
            if (value == "no") {
                fields.push_back({column.field, value});
            } else if (value != "yes") {
                return column.name + ": '" + std::string(value) + "' is neither yes nor no";
            }
            break;
        }
    }
    return {};
}

// How the rows are written: each appends a row's output cells to its block.
class RowFormat {
  public:
    virtual ~RowFormat() = default;
    virtual void Append(Block& block, std::span<const std::string_view> cells) const = 0;
    // About the bytes a row's output takes besides its cells.
    virtual std::size_t RowBytes(const Layout& layout) const {
        return layout.output.size() + kFigureBytes;
    }
};

class CsvRows : public RowFormat {
  public:
    void Append(Block& block, std::span<const std::string_view> cells) const override {
        Zdyzh::AppendCsvRow(block.text, cells);
    }
};

// JSON Lines: one object a row, keyed by the output's header.
class JsonRows : public RowFormat {
  public:
    explicit JsonRows(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            std::string key;
            AppendJsonString(key, name);
            keys_.push_back(key + ':');
        }
    }
    void Append(Block& block, std::span<const std::string_view> cells) const override {
        std::string& text = block.text;
        for (std::size_t col = 0; col < cells.size(); ++col) {
            text += col == 0 ? '{' : ',';
            text += keys_[col];
            AppendJsonString(text, cells[col]);
        }
        text += "}\n";
    }
    std::size_t RowBytes(const Layout& layout) const override {
        std::size_t bytes = kFigureBytes;
        for (const std::string& key : keys_) {
            bytes += key.size() + 2;
        }
        return bytes + layout.output.size();
    }

  private:
    std::vector<std::string> keys_;
};

// Text is written in two passes: this one measures the columns.
class MeasuredRows : public RowFormat {
  public:
    void Append(Block& block, std::span<const std::string_view> cells) const override {
        WidenColumns(block.widths, cells);
    }
};

// The width of a text line with the columns measured.
std::size_t LineWidth(const std::vector<std::size_t>& widths) {
    std::size_t width = 0;
    for (const std::size_t column : widths) {
        width += column + 2;
    }
    return width;
}

class TextRows : public RowFormat {
  public:
    explicit TextRows(std::vector<std::size_t> widths) : widths_(std::move(widths)) {}
    std::size_t RowBytes(const Layout&) const override { return LineWidth(widths_); }
    void Append(Block& block, std::span<const std::string_view> cells) const override {
        AppendTextLine(block.text, cells, widths_);
    }

  private:
    std::vector<std::size_t> widths_;
};

// A spreadsheet takes a cell that begins with one of these for a formula: the batch's own
// messages begin with a word instead.
void MakeSafeCell(std::string& message) {
    if (!message.empty() &&
        std::string_view("=+-@\t\r").find(message[0]) != std::string_view::npos) {
        message.insert(0, "错误：");
    }
}

// The row's figures, or why it has none. fields: room for the row's field cells.
PricedRow PricedRowOf(const Layout& layout, const RowCells& read, bool overflowed,
                      std::vector<FieldCell>& fields, const ProductRows& products) {
    if (overflowed) {
        return {.error = "该行的字段多于表头的" + std::to_string(layout.columns.size()) + "个"};
    }
    if (std::string why = FieldCellsOf(layout, read, fields); !why.empty()) {
        return {.error = std::move(why)};
    }
    return products.Price(read[layout.product],
                          layout.kind ? read[*layout.kind] : std::string_view(), fields);
}

// Prices every row of the block and writes it in the format.
void PriceBlock(Block& block, const Layout& layout, const RowFormat& format,
                const ProductRows& products) {
    std::vector<FieldCell> fields;
    std::vector<std::string_view> cells(layout.output.size());
    for (std::size_t row = 0; row < block.rows; ++row) {
        const RowCells read = block.Row(row);
        PricedRow priced = PricedRowOf(layout, read, block.overflowed[row] != 0, fields, products);
        if (layout.bank && priced.insuredValue) {
            block.insured.push_back(
                {std::string(read[*layout.bank]),
                 layout.depositor ? std::string(read[*layout.depositor]) : std::string(),
                 rtl::RoundMoney(*priced.insuredValue)});
        }
        MakeSafeCell(priced.error);
        std::size_t out = 0;
        for (const std::size_t col : layout.passed) {
            cells[out++] = read[col];
        }
        for (const std::string* figure :
             {&priced.interest, &priced.tax, &priced.afterTax, &priced.error}) {
            cells[out++] = *figure;
        }
        block.failed += priced.error.empty() ? 0 : 1;
        format.Append(block, cells);
    }
}

// What a worker reads for every row, in copies of its own made on its own thread: read where the
// reading thread made them, a row's lookups would wait on cache lines that thread keeps writing.
struct WorkerCopies {
    WorkerCopies(const Layout& read, std::unique_ptr<RowFormat> rowFormat,
                 const calc::Tables& tables)
        : layout(read), format(std::move(rowFormat)), products(tables) {}
    const Layout layout;
    const std::unique_ptr<RowFormat> format;
    const ProductRows products;
};

// Reads the book a row at a time: the header gives the layout, the rows fill blocks. The header's
// callback tells how many bytes a row's output takes besides its cells.
class BookReader : public Zdyzh::RowWriter {
  public:
    BookReader(std::function<std::size_t(const Layout&)> onHeader,
               std::function<void(Block)> onBlock)
        : onHeader_(std::move(onHeader)), onBlock_(std::move(onBlock)) {}

    // The stream that writes the rows: it tells a blank line from a row of empty cells.
    void ReadFrom(const Zdyzh::RowStream& stream) { stream_ = &stream; }

    void Write(std::span<const std::string_view> cells) override {
        if (!layout_) {
            layout_ = LayoutOf(cells);
            rowOverhead_ = onHeader_(*layout_);
            return;
        }
        // A blank line holds no deposit; a row of empty cells is a row, and is told so.
        if (stream_->CellsInRowWritten() <= 1 &&
            std::all_of(cells.begin(), cells.end(), [](std::string_view c) { return c.empty(); })) {
            return;
        }
        const std::size_t width = std::min(layout_->columns.size(), cells.size());
        std::size_t held = width;
        while (held > 0 && cells[held - 1].empty()) {
            --held;
        }
        for (std::size_t col = 0; col < held; ++col) {
            block_.bytes += cells[col];
            block_.cellEnds.push_back(static_cast<std::uint32_t>(block_.bytes.size()));
        }
        block_.rowEnds.push_back(static_cast<std::uint32_t>(block_.cellEnds.size()));
        block_.overflowed.push_back(std::any_of(cells.begin() + static_cast<std::ptrdiff_t>(width),
                                                cells.end(),
                                                [](std::string_view c) { return !c.empty(); }));
        std::size_t rowBytes = 0;
        for (const std::string_view cell : cells) {
            rowBytes += cell.size() + 1;
        }
        block_.bytesRead += rowBytes;
        block_.weight += rowBytes + rowOverhead_;
        if (++block_.rows == kBlockRows || block_.weight >= kBlockBytes) {
            Hand();
        }
    }
    // The last block. The reader hands on a first row even for an empty book, so the header has
    // been seen.
    void Finish() {
        if (block_.rows > 0) {
            Hand();
        }
    }
    bool HeaderRead() const { return layout_.has_value(); }

  private:
    void Hand() {
        onBlock_(std::move(block_));
        block_ = {};
    }

    std::function<std::size_t(const Layout&)> onHeader_;
    std::function<void(Block)> onBlock_;
    const Zdyzh::RowStream* stream_ = nullptr;
    std::optional<Layout> layout_;
    std::size_t rowOverhead_ = 0;
    Block block_;
};

// The book's size for the time left: a regular file's, or unknown.
std::uint64_t BookBytes(const std::string& path) {
    struct stat status {};
    const int got = path == "-" ? ::fstat(STDIN_FILENO, &status) : ::stat(path.c_str(), &status);
    return got == 0 && S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// A book that ends in a fault of its own (broken quoting, a record without end) after its header:
// the rows before the fault are priced and written, and the fault is told apart from bad rows.
class CutShort : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One reading of the book: each block priced and written in the format the layout asks for, and
// handed on in order. Before it waits on standard input, the rows read so far go out.
void PassOver(const std::string& path, const BatchSettings& settings, const calc::Tables& tables,
              const std::function<std::unique_ptr<RowFormat>(const Layout&)>& formatFor,
              const std::function<void(const Layout&, const RowFormat&)>& onHeader,
              const std::function<void(Block&)>& deliver, const std::function<void()>& flush) {
    std::optional<Layout> layout;
    std::unique_ptr<RowFormat> format;
    std::optional<OrderedWorkers<Block>> workers;
    bool workFailed = false;
    const auto working = [&](const auto& work) {
        try {
            work();
        } catch (...) {
            workFailed = true;
            throw;
        }
    };
    BookReader reader(
        [&](const Layout& read) {
            layout = read;
            format = formatFor(*layout);
            working([&] { onHeader(*layout, *format); });
            workers.emplace(
                settings.jobs, kBytesOut,
                [&]() -> OrderedWorkers<Block>::Work {
                    auto own = std::make_shared<WorkerCopies>(*layout, formatFor(*layout), tables);
                    return [own](Block& block) {
                        PriceBlock(block, own->layout, *own->format, own->products);
                    };
                },
                deliver);
            return format->RowBytes(*layout);
        },
        [&](Block block) { working([&] { workers->Submit(std::move(block)); }); });
    const auto writeWhatWasRead = [&] {
        reader.Finish();
        if (workers) {
            working([&] { workers->Finish(); });
        }
    };
    Zdyzh::RowStream stream(reader);
    reader.ReadFrom(stream);
    if (settings.encoding) {
        stream.GiveEncoding(*settings.encoding);
    }
    std::optional<rtl::WaitingOnInput> waiting;
    if (path == rtl::kStandardInput) {
        waiting.emplace([&] {
            stream.WriteRowInHand();
            writeWhatWasRead();
            working(flush);
        });
    }
    try {
        Zdyzh::StreamTableFile(path, stream, "csv");
    } catch (const std::exception& error) {
        if (workFailed || !reader.HeaderRead()) {
            throw;
        }
        stream.WriteRowInHand();
        writeWhatWasRead();
        throw CutShort(error.what());
    }
    writeWhatWasRead();
}

std::unique_ptr<RowFormat> StreamedFormat(Format format, const Layout& layout) {
    if (format == Format::Json) {
        return std::make_unique<JsonRows>(layout.output);
    }
    return std::make_unique<CsvRows>();
}

std::vector<std::string_view> Views(const std::vector<std::string>& texts) {
    return {texts.begin(), texts.end()};
}

// Text's first reading: each output column's width. A line wider than kMaxTextLine is for a
// program, and is refused before anything is written.
std::vector<std::size_t> MeasuredWidths(const std::string& path, const BatchSettings& settings,
                                        const calc::Tables& tables) {
    std::vector<std::size_t> widths;
    const auto measure = [&](Block& block) {
        widths.resize(std::max(widths.size(), block.widths.size()), 0);
        for (std::size_t col = 0; col < block.widths.size(); ++col) {
            widths[col] = std::max(widths[col], block.widths[col]);
        }
    };
    PassOver(
        path, settings, tables, [](const Layout&) { return std::make_unique<MeasuredRows>(); },
        [&](const Layout& layout, const RowFormat& format) {
            Block header;
            format.Append(header, Views(layout.output));
            measure(header);
        },
        measure, [] {});
    if (LineWidth(widths) > kMaxTextLine) {
        throw rtl::Exception("文本的每行会有" + std::to_string(LineWidth(widths)) +
                             "个字符宽，超过1 MB：请用--format csv或json");
    }
    return widths;
}

} // namespace

std::string InsuredCsv(const BatchCount& count) {
    std::string csv;
    const std::string_view header[] = {"bank", "depositor", "deposits", "value", "above"};
    Zdyzh::AppendCsvRow(csv, header);
    for (const auto& [owner, holding] : count.insured) {
        const long double value = rtl::RoundMoney(holding.value);
        const std::string deposits = std::to_string(holding.deposits);
        const std::string total = rtl::FormatMoney(value);
        const std::string above = rtl::FormatMoney(std::max(0.0L, value - calc::kInsuredLimit));
        const std::string_view cells[] = {owner.first, owner.second, deposits, total, above};
        Zdyzh::AppendCsvRow(csv, cells);
    }
    return csv;
}

BatchCount RunBatch(const BatchSettings& settings, const calc::Tables& tables, Destination& out,
                    std::ostream& err) {
    // Rows and blocks of a megabyte or more go back to the system when priced, rather than stay
    // in each worker's heap: memory then does not grow with the number of workers.
    ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kBlockBytes));
    BatchCount count;
    std::optional<std::string> cutShort;
    InFile(settings.file, [&] {
        // CSV and JSON read standard input once, as it comes; text reads its book twice.
        std::optional<InputTable> copy;
        if (settings.file != "-" || settings.format == Format::Text) {
            copy.emplace(settings.file);
        }
        const std::string path = copy ? copy->Path() : settings.file;
        Progress progress(settings.progress, err, BookBytes(path));
        std::uint64_t bytesRead = 0;
        const auto counted = [&](Block& block) {
            count.rows += block.rows;
            count.failed += block.failed;
            for (const Block::Insured& deposit : block.insured) {
                InsuredHolding& holding = count.insured[{deposit.bank, deposit.depositor}];
                ++holding.deposits;
                holding.value += deposit.value;
            }
            bytesRead += block.bytesRead;
            progress.Update(count.rows, bytesRead);
        };
        const auto flush = [&] { out.Flush(); };
        try {
            std::vector<std::size_t> widths;
            if (settings.format == Format::Text) {
                widths = MeasuredWidths(path, settings, tables);
            }
            const auto formatFor = [&](const Layout& layout) -> std::unique_ptr<RowFormat> {
                if (settings.format == Format::Text) {
                    return std::make_unique<TextRows>(widths);
                }
                return StreamedFormat(settings.format, layout);
            };
            PassOver(
                path, settings, tables, formatFor,
                [&](const Layout& layout, const RowFormat& format) {
                    count.bankColumn = layout.bank.has_value();
                    if (settings.header && settings.format != Format::Json) {
                        Block header;
                        format.Append(header, Views(layout.output));
                        out.Write(header.text);
                    }
                },
                [&](Block& block) {
                    out.Write(block.text);
                    counted(block);
                },
                flush);
        } catch (const CutShort& error) {
            cutShort = error.what();
        }
    });
    if (cutShort) {
        throw BookCutShort(rtl::EscapedText(settings.file) + ": " + *cutShort +
                           "；账本在此中断，已写出" + std::to_string(count.rows) + "行");
    }
    return count;
}

} // namespace cli
