#pragma once
// The inputs a product can take, each described once: its key (the command line's option, the
// batch's column and the JSON key are one word), its label on the printed page, and the values it
// may take. A product lists the fields it takes (calc/Catalogue.h); the front ends build their
// options, columns, JSON and page lines from that list rather than asking which product it is.

#include "calc/Inputs.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace calc {

// In the order every front end shows them.
enum class Field {
    Amount,      // the sum deposited, as typed
    Monthly,     // the sum deposited every month, as typed
    Deposit,     // the deposit date
    Withdrawal,  // the withdrawal date (a savings product: at maturity when none)
    Term,        // the term in months
    Rollover,    // automatic rollover (on unless turned off)
    Every,       // months between drawings or payouts
    Notice,      // days of notice
    Parts,       // a notice deposit's withdrawals of part
    Missed,      // the months without a deposit
    Certificate, // the school's certificate (given unless said otherwise)
    Rate,        // the rate printed on the certificate
    Tiers,       // a savings bond's early-redemption rates by the years held
};
inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(Field::Tiers) + 1;

// How a field is given: one value; several (each option once, blank-separated in a book's
// cell); a switch that is on unless turned off (--no-KEY, "no" in a book).
enum class FieldShape { Value, List, Switch };

struct FieldInfo {
    Field field;
    const char* key; // "amount"
    FieldShape shape;
    const char* label;     // "存款金额(元)(&Y)": its label in the savings dialog
    const char* pageLabel; // "存款金额（元）": its line on the printed page
    const char* help;      // what vantel-cli's help says of its option
    // A field of a kind every front end reads and shows alike, by where its value lies: a choice
    // among the product's offers, or a switch that is on unless turned off (with what the page
    // says of each state). None for a field each front end reads its own way.
    int Inputs::*choice = nullptr;
    bool Inputs::*on = nullptr;
    const char* onText = "";
    const char* offText = "";
};

const FieldInfo& InfoOf(Field field);
// Every field, in the order of Field.
std::span<const FieldInfo> AllFields();

// A value a field may take, with the name the saver reads for it: {12, "一年"}.
struct Offer {
    int value;
    const char* name;
};

// How a product takes a field.
struct FieldUse {
    Field field;
    bool required = false;
    std::span<const Offer> offers = {}; // the terms, intervals or notice kinds; empty: any
    const char* pageLabel = nullptr; // the product's own word for it on the page ("起息日期")

    const char* PageLabel() const;
};

// "0.35,1.47,2.49": rates in per cent, separated by commas, 、 or blanks; raises the message
// naming the first that is not a rate above 0 and at most 100.
std::vector<long double> TiersOf(const std::string& text);

// The name of the value among the offers; empty when it is none of them.
const char* OfferName(std::span<const Offer> offers, int value);

} // namespace calc
