#pragma once
// The products the program prices, each one row holding what every front end needs: the window's
// mode list, the comparison, the printed page, the schedule's headings, and vantel-cli's
// subcommands and JSON all read this table rather than asking which product it is. Each row
// stands in its product's own file, beside its calculation; Catalogue.cpp lists them.

#include "calc/Deposit.h"
#include "calc/Fields.h"
#include "calc/Savings.h"
#include "calc/TermSchedule.h"

#include <optional>
#include <span>
#include <string_view>

namespace calc {

// What the user enters for the product.
enum class InputKind {
    LumpSum, // an amount, a deposit date and a withdrawal date
    Ledger,  // dated deposits and withdrawals
    Savings, // the fields the product takes, in a dialog of its own
};

struct Product {
    // The name the window's modes and the tests know it by; a product without one is known by
    // its row alone (the schedule it works out carries the row).
    std::optional<DepositType> type;
    const char* name;    // "整存整取"
    const char* command; // vantel-cli's subcommand
    // Where products share a subcommand, the --kind that picks this one ("certificate").
    const char* kind = nullptr;
    const char* description;  // its line in vantel-cli's help
    const char* pageTitle;    // the printed page's title
    const char* firstHeading; // the schedule's first column
    InputKind input;
    // The fields the saver fills in, in the order of Field.
    std::span<const FieldUse> fields;
    const char* intervalAction; // "支取" or "取息": what happens every so many months
    bool printable;             // vantel-cli writes its page as PDF
    // The schedule of a lump-sum product; nullptr for the others.
    TermOutcome (*schedule)(const Inputs& inputs, const Tables& tables, ScheduleSink& sink);
    // A savings product's schedule, and the certificate rate the set lists for it; nullptr for
    // the others.
    TermOutcome (*savings)(const Inputs& inputs, const Tables& tables);
    long double (*listedRate)(const Inputs& inputs, const Tables& tables);
    // Compared with the other choices for the same amount and dates.
    bool compared;
    // A deposit, which deposit insurance covers up to its limit; a savings bond is not one.
    bool insured = true;
    // The amounts it takes go by this many fen: a savings bond's by hundreds of yuan.
    long long amountStep = 1;
    // Paid as one sum at maturity, so a plan may hold the money in it for one of its terms and
    // roll the proceeds into the next leg.
    bool oneSumAtMaturity = false;

    // How the product takes the field; nullptr when it does not.
    const FieldUse* Use(Field field) const;
    bool Takes(Field field) const { return Use(field) != nullptr; }
    // The values the product offers for the field; empty when it takes any or none.
    std::span<const Offer> Offers(Field field) const;
    // Its amount: the monthly amount for a product deposited every month.
    Field AmountField() const { return Takes(Field::Monthly) ? Field::Monthly : Field::Amount; }
    // Its schedule, a lump sum's rows handed to the sink as they come.
    TermOutcome Price(const Inputs& inputs, const Tables& tables, ScheduleSink& sink) const;
};

// Every product, in the order of DepositType: the window's deposit types are the first three, by
// their item index.
std::span<const Product> Catalogue();
const Product& ProductOf(DepositType type);

// The schedule of a lump-sum product (Time or Flexible), its rows handed to the sink as they come;
// without a sink, the typed result alone.
TermOutcome TermSchedule(DepositType type, const Inputs& inputs, const Tables& tables,
                         ScheduleSink& sink);
TermOutcome TermSchedule(DepositType type, const Inputs& inputs, const Tables& tables);

// A time deposit of the amount (as typed) from start for the term, drawn on the day given; at the
// rate given, or the set's.
TermOutcome TimeDepositTo(const std::string& amount, const rtl::Ymd& start, const rtl::Ymd& drawn,
                          int termMonths, bool rollover, const Tables& tables,
                          std::optional<long double> rate = std::nullopt);

// A term and an interval the product offers, or ImpossibleInput.
void RequireForm(const Product& product, const Inputs& inputs);

} // namespace calc
