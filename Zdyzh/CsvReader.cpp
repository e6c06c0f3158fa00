// CSV as RFC 4180 writes it (quoted fields may hold commas, quotes and line breaks), read with
// libcsv: one grid row per record, as many columns as the first record has fields, no heading
// rows. It reads back what vantel-cli writes as CSV.

#include "Zdyzh/ReaderInternals.h"
#include "rtl/encoding.h"
#include "rtl/errors.h"
#include "rtl/files.h"

#include <csv.h>

#include <algorithm>
#include <utility>

namespace Zdyzh {

namespace {

template <TableTarget Table> class CsvRecords {
    using Row = RowIndexOf<Table>;

  public:
    CsvRecords(Table& table, rtl::FileEncoding encoding) : table_(table), encoding_(encoding) {}

    static void OnField(void* text, std::size_t length, void* self) {
        static_cast<CsvRecords*>(self)->Field(std::string_view(static_cast<char*>(text), length));
    }
    static void OnRecordEnd(int terminator, void* self) {
        static_cast<CsvRecords*>(self)->RecordEnd(terminator);
    }

    // The number of records read; the table keeps exactly these rows.
    std::int64_t Finish() {
        table_.SetRowCount(static_cast<Row>(std::max<std::int64_t>(row_, 1)));
        table_.SetFixedCols(0);
        if (table_.RowCount() > 1) {
            table_.SetFixedRows(0);
        }
        return row_;
    }

    // The line being parsed: a field that ends on it leaves the next one beginning there, a
    // record that ends on it the next one beginning on the next line.
    void OnLine(std::uint64_t line) { line_ = line; }
    std::uint64_t FieldStart() const { return fieldStart_; }
    // Whether a record ended since the last call.
    bool TakeRecordEnded() { return std::exchange(recordEnded_, false); }

  private:
    void Field(std::string_view bytes) {
        CheckFieldCount(fieldCount_ + 1);
        if (fieldCount_ == fields_.size()) {
            fields_.emplace_back();
        }
        rtl::Decode(bytes, encoding_.Current(), fields_[fieldCount_++]);
        previousTerminator_ = 0;
        fieldStart_ = line_;
    }

    // Every line break is reported: a record's own ends it, and the line feed of a CR LF that
    // followed a record is not a record of its own.
    void RecordEnd(int terminator) {
        recordEnded_ = true;
        fieldStart_ = terminator == '\n' ? line_ + 1 : line_;
        const bool blank = fieldCount_ == 0;
        if (blank && terminator == '\n' && previousTerminator_ == '\r') {
            previousTerminator_ = 0;
            return;
        }
        previousTerminator_ = terminator;
        if (blank && terminator == -1) {
            return;
        }
        if (blank) {
            // A blank line is a record of one empty field.
            if (fields_.empty()) {
                fields_.emplace_back();
            }
            fields_[0].clear();
            fieldCount_ = 1;
        }
        const std::span<const std::string> record(fields_.data(), fieldCount_);
        // A record longer than those above widens the table: no field is dropped.
        if (row_ == 0 || static_cast<int>(record.size()) > table_.ColCount()) {
            table_.SetColCount(static_cast<int>(record.size()));
        }
        if (row_ >= table_.RowCount()) {
            table_.SetRowCount(static_cast<Row>(row_ + 1));
        }
        table_.SetRowCells(static_cast<Row>(row_++), record);
        // The fields' strings are kept for the next record's, as their room is.
        fieldCount_ = 0;
    }

    Table& table_;
    rtl::FileEncoding encoding_;
    std::vector<std::string> fields_;
    std::size_t fieldCount_ = 0; // the record's fields among them
    std::int64_t row_ = 0;
    int previousTerminator_ = 0;
    std::uint64_t line_ = 1;
    std::uint64_t fieldStart_ = 1;
    bool recordEnded_ = false;
};

int NoSpaces(unsigned char) {
    return 0;
}

[[noreturn]] void ThrowBadQuotes(std::uint64_t line) {
    throw rtl::Exception("第" + std::to_string(line) +
                         "行的引号不合CSV规则：带引号的字段要以引号结束，字段里的引号要写成两个");
}

[[noreturn]] void ThrowRecordTooLong(std::uint64_t line) {
    throw rtl::Exception("第" + std::to_string(line) +
                         "行起的一条记录超过1 MB，不是本程序能读的表格（引号没有配对？）");
}

} // namespace

template <TableTarget Table> void LoadRfc4180(const std::string& fileName, Table& table) {
    const rtl::FileEncoding encoding = rtl::DetectEncoding(fileName, GivenEncoding(table));
    rtl::InputFile file(fileName);
    csv_parser parser;
    // Strict: a stray quote is an error, not the start of a field that swallows the file.
    if (csv_init(&parser, CSV_REPALL_NL | CSV_STRICT | CSV_STRICT_FINI) != 0) {
        throw std::bad_alloc();
    }
    // Blanks belong to the fields: nothing is trimmed.
    csv_set_space_func(&parser, NoSpaces);
    CsvRecords<Table> records(table, encoding);
    // Fed a line at a time, so that a fault is told at the line where its field began and no
    // record grows past the longest line a table may have.
    const auto parse = [&](std::string_view piece) {
        if (csv_parse(&parser, piece.data(), piece.size(), CsvRecords<Table>::OnField,
                      CsvRecords<Table>::OnRecordEnd, &records) != piece.size()) {
            if (csv_error(&parser) == CSV_EPARSE) {
                ThrowBadQuotes(records.FieldStart());
            }
            throw rtl::Exception(csv_strerror(csv_error(&parser)));
        }
    };
    std::vector<char> block(1 << 20);
    std::uint64_t line = 1;
    std::size_t recordBytes = 0;
    try {
        for (bool first = true;; first = false) {
            const std::size_t got = file.Read(block.data(), block.size());
            if (got == 0) {
                break;
            }
            // The byte-order mark goes before parsing, so that a quoted first field stays quoted.
            const std::size_t skip =
                first && encoding.byteOrderMark ? rtl::kByteOrderMark.size() : 0;
            std::string_view rest(block.data() + skip, got - skip);
            while (!rest.empty()) {
                const std::size_t end = std::min(rest.find('\n'), rest.size() - 1) + 1;
                const std::string_view piece = rest.substr(0, end);
                recordBytes += piece.size();
                if (recordBytes > rtl::kMaxLineBytes) {
                    ThrowRecordTooLong(records.FieldStart());
                }
                records.OnLine(line);
                parse(piece);
                if (records.TakeRecordEnded()) {
                    recordBytes = 0;
                }
                line += piece.back() == '\n' ? 1 : 0;
                rest.remove_prefix(end);
            }
        }
        records.OnLine(line);
        if (csv_fini(&parser, CsvRecords<Table>::OnField, CsvRecords<Table>::OnRecordEnd,
                     &records) != 0) {
            ThrowBadQuotes(records.FieldStart());
        }
    } catch (...) {
        csv_free(&parser);
        throw;
    }
    csv_free(&parser);
    records.Finish();
}
template void LoadRfc4180(const std::string&, Grid&);
template void LoadRfc4180(const std::string&, RowStream&);

} // namespace Zdyzh
