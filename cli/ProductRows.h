#pragma once
// A product's single command worked out from a book's row, for vantel-cli batch: the row's cells
// are the command's options, checked by the same validators, in the same order and with the same
// messages as the command line's parser gives them; priced with tables loaded once for the book.
// Each thread has its own.

#include "calc/Catalogue.h"
#include "calc/Tables.h"

#include <CLI/CLI.hpp>

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The totals as the JSON totals show them, or the message the single command would print.
struct PricedRow {
    std::string interest;
    std::string tax;
    std::string afterTax;
    std::string error; // empty when priced
    // A deposit's principal and interest before tax, not yet rounded to the fen (only a book
    // that names banks sums them); none for a failure or a savings bond.
    std::optional<long double> insuredValue;
};

// A cell of the row that gives a field: a value, one item of a list, or a switch turned off.
struct FieldCell {
    calc::Field field;
    std::string_view text;
};

class ProductRows {
  public:
    explicit ProductRows(const calc::Tables& tables);
    ProductRows(const ProductRows&) = delete;
    ProductRows& operator=(const ProductRows&) = delete;

    // product: the command name in the row's product cell; kind: its kind cell, where products
    // share the command; cells: in the book's column order.
    PricedRow Price(std::string_view product, std::string_view kind,
                    std::span<const FieldCell> cells) const;

  private:
    // A product with its fields' validators, made once for the book.
    struct Checked {
        const calc::Product* product;
        std::string_view command; // its command and kind, measured once for every row's look-up
        std::string_view kind;
        std::vector<std::optional<CLI::Validator>> validators; // one a field, in its order
        std::array<int, calc::kFieldCount> useOf; // by field, its place among the product's; -1
    };

    // The rate tables read once for the thread's rows.
    rates::RateIndex rateIndex_;
    rates::RateIndex productRateIndex_;
    calc::Tables tables_;
    std::vector<Checked> products_;
};

} // namespace cli
