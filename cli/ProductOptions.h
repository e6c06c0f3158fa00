#pragma once
// A product's inputs as vantel-cli takes them: each field the product takes is an option named by
// the field's key, checked by the field's validator. The single commands give the options to the
// command-line parser; a book's row gives the same texts cell by cell (ProductRows.h), checked by
// the same validators, so that both say the same of the same input.

#include "calc/Catalogue.h"
#include "calc/Tables.h"

#include <CLI/CLI.hpp>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A failure the window would report: its message goes to standard error as it stands.
struct CalculationFailed {
    std::string message;
};

// A usage error found once the options are read: the command line asks for a deposit no product
// can have.
struct UsageError {
    std::string message;
};

// The fields' texts as given, until the inputs are read.
struct ProductOptions {
    std::string amount; // or the monthly amount
    std::string deposit;
    std::string withdrawal;
    // By field: the term, the interval, the notice (0 when not given); --no-rollover,
    // --no-certificate.
    std::array<int, calc::kFieldCount> choices{};
    std::array<bool, calc::kFieldCount> turnedOff{};
    std::vector<std::string> parts;
    std::vector<std::string> missed;
    std::string rate;
    std::string tiers;
};

// The option's name: "--term", or "--no-rollover" for a switch that is on unless turned off.
std::string OptionName(calc::Field field);
// "--tiers is not taken by --kind electronic": a field of another kind of the same command.
std::string NotTakenByKind(calc::Field field, std::string_view kind);
// What checks a value of the field, if anything does.
std::optional<CLI::Validator> ValidatorOf(const calc::FieldUse& use);
// The fields' options, in the order of the fields, required where the product requires them.
void AddFieldOptions(CLI::App& command, std::span<const calc::FieldUse> fields,
                     ProductOptions& options);
// A field's text, once its validator has passed it, read into the inputs: the one reading of an
// option's text for the command line (InputsOf) and a book's cells alike. A switch is set where it
// is given; a part is read by ParsePart.
void ReadField(calc::Inputs& inputs, calc::Field field, std::string_view text);
// The certificate's annual rate in per cent, read as the rate files are read: above 0 and at
// most 100; none for any other text.
std::optional<long double> CertificateRateOf(std::string_view text);
// A choice in decimal digits among the offers, the form nearly every choice has; none for any
// other text, which is left to the choice's validator.
std::optional<int> PlainChoice(std::span<const calc::Offer> offers, std::string_view text);
// YYYY-MM-DD in digits, the form nearly every date has, read without the scanner; none for any
// other text. The day may not exist.
std::optional<rtl::Ymd> PlainDate(std::string_view text);
// DATE:AMOUNT, or DATE:AMOUNT:unnotified.
calc::NoticePart ParsePart(const std::string& text);

// Checks a real day as YYYY-MM-DD.
CLI::Validator RealDay();
// YYYY-MM-DD; raises CLI::ValidationError for any other text.
rtl::Ymd ParseDate(std::string_view text);

// The products with a command of their own: the lump sums first, then the savings products.
std::vector<const calc::Product*> CommandProducts();

calc::Inputs InputsOf(const ProductOptions& options);
// A product that takes parts is drawn on a withdrawal day or in parts.
void RequireWithdrawalOrParts(const calc::Product& product, const calc::Inputs& inputs);
// The same, checked for what the options alone cannot say of the product's deposit.
calc::Inputs CheckedInputs(const ProductOptions& options, const calc::Product& product);

// The product's schedule, its rows handed to the sink as they come; a failure says what the
// command line can do about it.
calc::TermOutcome ProductOutcome(const calc::Product& product, const calc::Inputs& inputs,
                                 const calc::Tables& tables, calc::ScheduleSink& sink);

} // namespace cli
