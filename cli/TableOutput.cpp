/*
 * Streams a table or a ledger from the reader to the output row by row, without holding the whole
 * of it. The reader feeds a RowStream, which passes rows to a RowWriter for the format; a ledger's
 * rows go through LedgerRows first, where amounts and balances are filled in. The writers append
 * to one Buffered, which empties into the Destination in pieces and needs a last Flush. What must
 * be known beforehand, such as column widths or whether a ledger can be worked out, costs an extra
 * reading, so the file's identity is compared before and after.
 */
#include "cli/TableOutput.h"

#include "calc/Demand.h"
#include "cli/ProductOptions.h"
#include "cli/TypedJson.h"

#include "Zdyzh/GridText.h"
#include "Zdyzh/Zdyzh.h"
#include "rtl/encoding.h"
#include "rtl/errors.h"

#include <algorithm>
#include <functional>
#include <sys/stat.h>

namespace cli {

namespace {

// Collects output and hands it to the destination in large pieces.
class Buffered {
  public:
    // Twice the piece size is reserved so that a row of up to a piece in length can push the text
    // past the limit without a reallocation. Nothing is flushed on destruction: text still held
    // when an exception passes is dropped, and a normal end must call Flush.
    explicit Buffered(Destination& out) : out_(out) { text_.reserve(2 * kPiece); }
    std::string& Text() { return text_; }
    void MaybeFlush() {
        if (text_.size() >= kPiece) {
            Flush();
        }
    }
    void Flush() {
        out_.Write(text_);
        text_.clear();
    }

  private:
    // 1,048,576 bytes. Output shorter than this leaves only at the final Flush, unless the program
    // is about to wait on standard input.
    static constexpr std::size_t kPiece = 1 << 20;
    Destination& out_;
    std::string text_;
};

class CsvWriter : public Zdyzh::RowWriter {
  public:
    explicit CsvWriter(Buffered& out) : out_(out) {}
    void Write(std::span<const std::string_view> cells) override {
        Zdyzh::AppendCsvRow(out_.Text(), cells);
        out_.MaybeFlush();
    }

  private:
    Buffered& out_;
};

// The constructor opens the object and its cells array, so it must run before anything else is
// added to the buffer. Closing is left to the caller: Close for a table, PrintLedgerFile itself
// for a ledger, which has other fields to add.
class JsonWriter : public Zdyzh::RowWriter {
  public:
    explicit JsonWriter(Buffered& out) : out_(out) { out_.Text() += "{\"cells\":["; }
    void Write(std::span<const std::string_view> cells) override {
        std::string& text = out_.Text();
        if (!first_) {
            text += ',';
        }
        first_ = false;
        AppendJsonArray(text, cells);
        out_.MaybeFlush();
    }
    // Asks the stream for its fixed rows and position, so it is called once the reading is over.
    void Close(const Zdyzh::RowStream& stream) {
        out_.Text() += "],\"fixedRows\":" + std::to_string(stream.FixedRows()) +
                       ",\"col\":" + std::to_string(stream.Col()) +
                       ",\"row\":" + std::to_string(stream.Row()) + "}\n";
    }

  private:
    Buffered& out_;
    bool first_ = true;
};

// The first reading for text: each column's width and the last row that holds anything.
class WidthWriter : public Zdyzh::RowWriter {
  public:
    void Write(std::span<const std::string_view> cells) override {
        WidenColumns(widths, cells);
        const bool holds = std::any_of(cells.begin(), cells.end(),
                                       [](std::string_view cell) { return !cell.empty(); });
        if (holds) {
            // Ends as the number of the last filled row, counted from 1: for rows filled, empty,
            // filled, empty it is 3, so the gap is kept and the tail dropped. It starts at 1, so
            // the first row is printed even when empty.
            rowsToPrint = rows + 1;
        }
        ++rows;
    }

    std::vector<std::size_t> widths;
    std::int64_t rows = 0;
    std::int64_t rowsToPrint = 1; // empty rows at the bottom are left out for a person
};

[[noreturn]] void ThrowChangedWhileRead() {
    throw rtl::Exception("文件在读取时被改动，请在它不再变化时重新运行");
}

class TextWriter : public Zdyzh::RowWriter {
  public:
    TextWriter(Buffered& out, const WidthWriter& measured) : out_(out), measured_(measured) {}
    void Write(std::span<const std::string_view> cells) override {
        // The row number counts from 0, so a limit of 3 lets rows 0, 1 and 2 through.
        if (row_++ >= measured_.rowsToPrint) {
            return;
        }
        // The widths come from the earlier reading. A row with more cells would index past them
        // and a wider cell would spoil the alignment; both mean that the two readings differ. This
        // test must come before the loop, which uses the widths by column.
        if (cells.size() > measured_.widths.size()) {
            ThrowChangedWhileRead();
        }
        for (std::size_t col = 0; col < cells.size(); ++col) {
            if (DisplayWidth(cells[col]) > measured_.widths[col]) {
                ThrowChangedWhileRead();
            }
        }
        AppendTextLine(out_.Text(), cells, measured_.widths);
        out_.MaybeFlush();
    }

  private:
    Buffered& out_;
    const WidthWriter& measured_;
    std::int64_t row_ = 0;
};

// What tells one state of a file from another: which file, its size, when it last changed.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified = {};

    // Nanoseconds count too, so that a rewrite to the same size within the same second can be
    // noticed where the file system records them.
    bool operator!=(const FileIdentity& other) const {
        return device != other.device || inode != other.inode || size != other.size ||
               modified.tv_sec != other.modified.tv_sec ||
               modified.tv_nsec != other.modified.tv_nsec;
    }
};

FileIdentity IdentityOf(const std::string& fileName) {
    struct stat status {};
    if (::stat(fileName.c_str(), &status) != 0) {
        // A file that cannot be examined gives the all-zero identity. Two of these compare equal,
        // so the change check stays silent and the fault is left to the table reader.
        return {};
    }
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

} // namespace

namespace {

// Reads the table into the stream, with the encoding given; rows read from standard input are
// written out before the program waits for more.
void Stream(const std::string& fileName, Zdyzh::RowStream& stream, const std::string& layout,
            std::optional<rtl::Encoding> encoding, Buffered& buffered, Destination& out) {
    // Comes before StreamTableFile, because the reading starts there.
    if (encoding) {
        stream.GiveEncoding(*encoding);
    }
    if (fileName != rtl::kStandardInput) {
        Zdyzh::StreamTableFile(fileName, stream, layout);
        return;
    }
    // The order counts: the row still in the stream goes to the writer, the buffered text to the
    // destination, and then the destination is flushed. The object is a named local so that it
    // lives until the reading below ends.
    const rtl::WaitingOnInput waiting([&] {
        stream.WriteRowInHand();
        buffered.Flush();
        out.Flush();
    });
    Zdyzh::StreamTableFile(fileName, stream, layout);
}

} // namespace

void PrintTableFile(Destination& out, const std::string& fileName, Format format,
                    const std::string& layout, std::optional<rtl::Encoding> encoding) {
    Buffered buffered(out);
    switch (format) {
    case Format::Csv: {
        CsvWriter writer(buffered);
        Zdyzh::RowStream stream(writer);
        Stream(fileName, stream, layout, encoding, buffered, out);
        break;
    }
    case Format::Json: {
        JsonWriter writer(buffered);
        Zdyzh::RowStream stream(writer);
        Stream(fileName, stream, layout, encoding, buffered, out);
        writer.Close(stream);
        break;
    }
    case Format::Text: {
        // The file is read twice: both readings must see the same file.
        const FileIdentity before = IdentityOf(fileName);
        // The first reading fills only the widths and the row limit and prints nothing. The second
        // has a stream of its own, so no state is carried over from the first, and prints against
        // those measurements.
        WidthWriter measured;
        Zdyzh::RowStream measuring(measured);
        Stream(fileName, measuring, layout, encoding, buffered, out);
        TextWriter writer(buffered, measured);
        Zdyzh::RowStream stream(writer);
        Stream(fileName, stream, layout, encoding, buffered, out);
        // Compared after the second reading but before the last Flush: when the file has changed,
        // output shorter than one piece is not printed at all, while longer output may already
        // have sent whole pieces.
        if (IdentityOf(fileName) != before) {
            ThrowChangedWhileRead();
        }
        break;
    }
    }
    buffered.Flush();
}

namespace {

// Rows no one reads.
class NoWriter : public Zdyzh::RowWriter {
  public:
    void Write(std::span<const std::string_view>) override {}
};

// Looks for a settlement line among the data rows.
class SettlementFinder : public Zdyzh::RowWriter {
  public:
    void Write(std::span<const std::string_view> cells) override {
        // The summary is the third cell; a shorter row has none and cannot match.
        const bool settlement = cells.size() > 2 && cells[2] == calc::kSettlementSummary;
        // Rows above the first ledger row are counted but cannot match. Once a line is found the
        // count stops, which does no harm, as the answer no longer depends on it.
        found = found || (rows_++ >= calc::kLedgerFirstRow && settlement);
    }
    bool found = false;

  private:
    std::int64_t rows_ = 0;
};

// The ledger's rows as the work-out shows them, passed on: each line's amount and balance as the
// run gives them, and below the file's lines, empty ones up to the template's 22 rows.
class LedgerRows : public Zdyzh::RowWriter {
  public:
    LedgerRows(const calc::Tables& tables, bool settles, Zdyzh::RowWriter& next)
        : run_(tables, settles), next_(next) {}

    // Each entry as it is worked out.
    std::function<void(const calc::LedgerEntry&)> onEntry;

    void Write(std::span<const std::string_view> cells) override {
        // Remembered for Finish, which makes its empty lines as wide as the last row of the file.
        cols_ = cells.size();
        if (rows_++ < calc::kLedgerFirstRow) {
            next_.Write(cells);
            return;
        }
        WriteLine(cells);
    }
    // After the file's rows.
    void Finish() {
        const std::vector<std::string_view> empty(cols_);
        // The count includes the headings: a file of 10 rows gets 12 more, one of 22 or longer
        // none. The empty lines go through WriteLine too, so the run takes them in like lines of
        // the file.
        for (; rows_ < kTemplateRows; ++rows_) {
            WriteLine(empty);
        }
    }
    calc::LedgerOutcome Outcome() const { return run_.Outcome(); }

  private:
    static constexpr std::int64_t kTemplateRows = 22;

    void WriteLine(std::span<const std::string_view> cells) {
        const calc::LedgerLine line = calc::LedgerLineOf(cells);
        // The balances of an earlier run are cleared first: a ledger without their column is
        // refused as the grid refuses it.
        const bool firstEntry = ++lines_ == 1 && !line.date.empty() && !line.amount.empty();
        // Only the first ledger line can end here, and only when it has both a date and an amount.
        // Other lines too narrow for a balance are passed on without one, by the size tests below.
        if (firstEntry && cells.size() <= static_cast<std::size_t>(calc::kLedgerBalanceColumn)) {
            throw rtl::EInvalidGridOperation("Grid index out of range");
        }
        calc::ShownLine shown = run_.Next(line);
        if (shown.entry && onEntry) {
            onEntry(*shown.entry);
        }
        shown_.assign(cells.begin(), cells.end());
        if (shown_.size() > 3) {
            // The shown cells are views, so the new texts are moved into members that outlive the
            // call to the next writer. They are replaced with the next line, so a writer that
            // wants to keep a cell must copy it.
            amount_ = std::move(shown.amount);
            shown_[3] = amount_;
        }
        if (shown_.size() > static_cast<std::size_t>(calc::kLedgerBalanceColumn)) {
            balance_ = std::move(shown.balance);
            shown_[calc::kLedgerBalanceColumn] = balance_;
        }
        next_.Write(shown_);
    }

    calc::LedgerRun run_;
    Zdyzh::RowWriter& next_;
    std::size_t cols_ = 0;
    std::int64_t rows_ = 0;
    std::int64_t lines_ = 0;
    std::vector<std::string_view> shown_;
    std::string amount_;
    std::string balance_;
};

// One reading of the ledger, worked out, its rows passed on to the writer.
calc::LedgerOutcome ReadLedger(const std::string& fileName, bool settles,
                               const calc::Tables& tables, Zdyzh::RowWriter& writer,
                               std::function<void(const calc::LedgerEntry&)> onEntry = {}) {
    // Each call builds a new run, so a repeated reading starts from nothing and works out the same
    // figures from an unchanged file.
    LedgerRows rows(tables, settles, writer);
    rows.onEntry = std::move(onEntry);
    Zdyzh::RowStream stream(rows);
    Zdyzh::StreamTableFile(fileName, stream, "dhf");
    // Must come before Outcome, since the padding lines are part of the run as well.
    rows.Finish();
    return rows.Outcome();
}

} // namespace

// Reads on to the end even after a match, as a writer's Write returns nothing that could stop the
// stream.
bool LedgerSettles(const std::string& fileName) {
    SettlementFinder finder;
    Zdyzh::RowStream stream(finder);
    Zdyzh::StreamTableFile(fileName, stream, "dhf");
    return finder.found;
}

void PrintLedgerFile(Destination& out, const std::string& fileName, bool settles,
                     const calc::Tables& tables, const LedgerPrint& print) {
    // Every reading must see the same file.
    const FileIdentity before = IdentityOf(fileName);
    WidthWriter measured;
    NoWriter nowhere;
    // The cast gives both branches the common base type; two different writer classes would not
    // compile in one conditional.
    Zdyzh::RowWriter& firstReading =
        print.format == Format::Text ? static_cast<Zdyzh::RowWriter&>(measured) : nowhere;
    // A trial run: faults of the work-out and a missing first entry come up here, before the
    // buffer exists. For text it measures as well, so CSV and text take two readings in all and
    // JSON three.
    if (ReadLedger(fileName, settles, tables, firstReading) ==
        calc::LedgerOutcome::FirstEntryMissing) {
        throw CalculationFailed{calc::kFillInLedger};
    }
    Buffered buffered(out);
    switch (print.format) {
    case Format::Csv: {
        CsvWriter writer(buffered);
        ReadLedger(fileName, settles, tables, writer);
        break;
    }
    case Format::Json: {
        JsonWriter writer(buffered);
        ReadLedger(fileName, settles, tables, writer);
        std::string& text = buffered.Text();
        // Closes the cells array that the writer opened. Each typed field brings its own leading
        // comma, so an empty set of fields still gives a valid object:
        // {"cells":[...],"entries":[...]}.
        text += ']';
        for (const auto& [key, value] : print.typed.items()) {
            text += ',' + DumpedJson(key) + ':' + DumpedJson(value);
        }
        text += ",\"entries\":[";
        bool first = true;
        // The entries stand after the cells in the object, so they are worked out in a further
        // reading instead of being held in memory during the one before. The rows themselves go to
        // the writer that drops them.
        ReadLedger(fileName, settles, tables, nowhere, [&](const calc::LedgerEntry& entry) {
            buffered.Text() += (first ? "" : ",") + DumpedJson(LedgerEntryJson(entry));
            first = false;
            buffered.MaybeFlush();
        });
        buffered.Text() += "]}\n";
        break;
    }
    case Format::Text: {
        TextWriter writer(buffered, measured);
        ReadLedger(fileName, settles, tables, writer);
        if (!print.note.empty()) {
            buffered.Text() += print.note + '\n';
        }
        break;
    }
    }
    // Checked while the tail of the output is still in the buffer, so that tail is not sent when
    // the readings may have seen different files.
    if (IdentityOf(fileName) != before) {
        ThrowChangedWhileRead();
    }
    buffered.Flush();
}

} // namespace cli
