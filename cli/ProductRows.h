#pragma once
// A product's single command worked out from its arguments, for vantel-cli batch: the same
// options, checks and messages as the subcommand, priced with tables loaded once for the book.
// Each thread has its own.

#include "calc/Tables.h"

#include <memory>
#include <string>
#include <vector>

namespace cli {

// The totals as the JSON totals show them, or the message the single command would print.
struct PricedRow {
    std::string interest;
    std::string tax;
    std::string afterTax;
    std::string error; // empty when priced
};

class ProductRows {
  public:
    explicit ProductRows(const calc::Tables& tables);
    ProductRows(const ProductRows&) = delete;
    ProductRows& operator=(const ProductRows&) = delete;
    ~ProductRows();

    // arguments: the product's command name, then its options as --name=value or --flag; never
    // empty.
    PricedRow Price(const std::vector<std::string>& arguments);

  private:
    struct Parser;
    std::unique_ptr<Parser> parser_;
};

} // namespace cli
