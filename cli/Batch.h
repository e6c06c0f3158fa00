#pragma once
// vantel-cli batch: a book of deposits, one a row of a CSV file, each priced as its product's
// command prices it. Rows are read in blocks, the blocks are priced on worker threads and written
// in the order they were read, so that memory holds a few blocks however long the book is.

#include "calc/Tables.h"
#include "cli/Destination.h"
#include "cli/Output.h"
#include "rtl/gbk.h"

#include <cstddef>
#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace cli {

struct BatchSettings {
    std::string file; // "-" is standard input
    Format format = Format::Csv;
    int jobs = 1;
    bool header = true;                    // CSV and text: the header row first
    bool progress = false;                 // a progress line on standard error while the batch runs
    std::optional<rtl::Encoding> encoding; // the book's, when the user names it
};

// What a depositor holds at one bank, as the book's bank and depositor columns name them: the
// deposits priced and their principal and interest together (savings bonds are not deposits).
struct InsuredHolding {
    std::size_t deposits = 0;
    long double value = 0;
};

struct BatchCount {
    std::size_t rows = 0;
    std::size_t failed = 0;
    bool bankColumn = false;
    std::map<std::pair<std::string, std::string>, InsuredHolding> insured; // by bank, depositor
};

// The holdings as CSV: bank, depositor, deposits, value, above (what lies above the
// deposit-insurance limit, 0.00 within it), by bank and depositor.
std::string InsuredCsv(const BatchCount& count);

// A book whose reading ended in a fault of its own after its header (broken quoting at line N, a
// record without end): "<file>: <fault>；账本在此中断，已写出M行". The rows before the fault
// were written.
class BookCutShort : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The book's rows with their figures or errors, in order. A fault in the book itself (no
// product column, a column named twice) raises, naming the file; a fault after the header raises
// BookCutShort.
BatchCount RunBatch(const BatchSettings& settings, const calc::Tables& tables, Destination& out,
                    std::ostream& err);

} // namespace cli
