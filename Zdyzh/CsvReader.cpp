// CSV as RFC 4180 writes it (quoted fields may hold commas, quotes and line breaks), read with
// libcsv: one grid row per record, as many columns as the first record has fields, no heading
// rows. It reads back what vantel-cli writes as CSV.

#include "Zdyzh/ReaderInternals.h"
#include "rtl/errors.h"
#include "rtl/files.h"

#include <csv.h>

namespace Zdyzh {

namespace {

template <typename Table> class CsvRecords {
  public:
    CsvRecords(Table& table, rtl::FileEncoding encoding) : table_(table), encoding_(encoding) {}

    static void OnField(void* text, std::size_t length, void* self) {
        static_cast<CsvRecords*>(self)->Field(std::string_view(static_cast<char*>(text), length));
    }
    static void OnRecordEnd(int terminator, void* self) {
        static_cast<CsvRecords*>(self)->RecordEnd(terminator);
    }

    // The number of records read; the table keeps exactly these rows.
    int Finish() {
        table_.SetRowCount(std::max(row_, 1));
        table_.SetFixedCols(0);
        if (table_.RowCount() > 1) {
            table_.SetFixedRows(0);
        }
        return row_;
    }

  private:
    void Field(std::string_view bytes) {
        if (row_ == 0 && fields_.empty() && encoding_.byteOrderMark &&
            bytes.starts_with(rtl::kByteOrderMark)) {
            bytes.remove_prefix(rtl::kByteOrderMark.size());
        }
        fields_.emplace_back();
        rtl::Decode(bytes, encoding_.encoding, fields_.back());
        previousTerminator_ = 0;
    }

    // Every line break is reported: a record's own ends it, and the line feed of a CR LF that
    // followed a record is not a record of its own.
    void RecordEnd(int terminator) {
        const bool blank = fields_.empty();
        if (blank && terminator == '\n' && previousTerminator_ == '\r') {
            previousTerminator_ = 0;
            return;
        }
        previousTerminator_ = terminator;
        if (blank && terminator == -1) {
            return;
        }
        if (blank) {
            fields_.emplace_back();
        }
        if (row_ == 0) {
            table_.SetColCount(static_cast<int>(fields_.size()));
        }
        if (row_ >= table_.RowCount()) {
            table_.SetRowCount(row_ + 1);
        }
        table_.SetRowCells(row_++, std::span<const std::string>(fields_));
        fields_.clear();
    }

    Table& table_;
    rtl::FileEncoding encoding_;
    std::vector<std::string> fields_;
    int row_ = 0;
    int previousTerminator_ = 0;
};

int NoSpaces(unsigned char) {
    return 0;
}

} // namespace

template <typename Table> void LoadRfc4180(const std::string& fileName, Table& table) {
    const rtl::FileEncoding encoding = rtl::DetectEncoding(fileName);
    rtl::InputFile file(fileName);
    csv_parser parser;
    if (csv_init(&parser, CSV_REPALL_NL) != 0) {
        throw std::bad_alloc();
    }
    // Blanks belong to the fields: nothing is trimmed.
    csv_set_space_func(&parser, NoSpaces);
    CsvRecords<Table> records(table, encoding);
    std::vector<char> block(1 << 20);
    try {
        for (;;) {
            const std::size_t got = file.Read(block.data(), block.size());
            if (got == 0) {
                break;
            }
            if (csv_parse(&parser, block.data(), got, CsvRecords<Table>::OnField,
                          CsvRecords<Table>::OnRecordEnd, &records) != got) {
                throw rtl::Exception(csv_strerror(csv_error(&parser)));
            }
        }
        csv_fini(&parser, CsvRecords<Table>::OnField, CsvRecords<Table>::OnRecordEnd, &records);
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
