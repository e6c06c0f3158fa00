#pragma once
// vantel-cli batch: a book of deposits, one a row of a CSV file, each priced as its product's
// command prices it. Rows are read in blocks, the blocks are priced on worker threads and written
// in the order they were read, so that memory holds a few blocks however long the book is.

#include "calc/Tables.h"
#include "cli/Destination.h"
#include "cli/Output.h"

#include <cstddef>
#include <iosfwd>
#include <string>

namespace cli {

struct BatchSettings {
    std::string file; // "-" is standard input
    Format format = Format::Csv;
    int jobs = 1;
    bool header = true;    // CSV and text: the header row first
    bool progress = false; // a progress line on standard error while the batch runs
};

struct BatchCount {
    std::size_t rows = 0;
    std::size_t failed = 0;
};

// The book's rows with their figures or errors, in order. A fault in the book itself (no
// product column, broken quoting) raises, naming the file.
BatchCount RunBatch(const BatchSettings& settings, const calc::Tables& tables, Destination& out,
                    std::ostream& err);

} // namespace cli
