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
#include <optional>
#include <stdexcept>
#include <string>

namespace cli {

struct BatchSettings {
    std::string file; // "-" is standard input
    Format format = Format::Csv;
    int jobs = 1;
    bool header = true;                    // CSV and text: the header row first
    bool progress = false;                 // a progress line on standard error while the batch runs
    std::optional<rtl::Encoding> encoding; // the book's, when the user names it
};

struct BatchCount {
    std::size_t rows = 0;
    std::size_t failed = 0;
};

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
