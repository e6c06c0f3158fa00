/*
 * Turns the texts of a product's fields into calculation inputs and runs the product's calculation
 * on them. AddFieldOptions binds each option to a slot of a ProductOptions, which must therefore
 * stay in place until the parser has filled it. InputsOf then reads those slots through ReadField
 * and ParsePart, and ProductOutcome prices the result. ReadField leaves most checking to the
 * validators, so they have to run before it. ParseDate raises the parser's own error type because
 * it serves inside validators; faults met after parsing are turned into UsageError or
 * CalculationFailed.
 */
#include "cli/ProductOptions.h"

#include "rtl/convert.h"

#include <cstdio>

namespace cli {

namespace {

// Serves as the subscript of choices and turnedOff, so a field's enumerator must lie in 0 to
// kFieldCount - 1.
std::size_t Index(calc::Field field) {
    return static_cast<std::size_t>(field);
}

// Adding "-01" lets ParseDate do the whole check: "2024-13" becomes "2024-13-01" and is refused
// for its month, and a full date becomes 13 characters long and is refused for its length. A
// validator refuses a value by returning a message and passes it by returning an empty string.
CLI::Validator MonthOfYear() {
    return CLI::Validator(
        [](std::string& text) {
            try {
                ParseDate(text + "-01");
            } catch (const CLI::ValidationError&) {
                return "'" + text + "' is not a month as YYYY-MM";
            }
            return std::string();
        },
        "YYYY-MM");
}

// The certificate's annual rate in per cent, read as the rate files are read.
CLI::Validator CertificateRateText() {
    return CLI::Validator(
        [](std::string& text) {
            return CertificateRateOf(text)
                       ? std::string()
                       : "'" + text + "' is not an annual rate in per cent (above 0, at most 100)";
        },
        "PCT");
}

// A bond's early-redemption rates: PCT,PCT,...
CLI::Validator TierRates() {
    return CLI::Validator(
        [](std::string& text) {
            // Parsed only to see whether it throws; the tiers themselves are read again in
            // ReadField.
            try {
                calc::TiersOf(text);
            } catch (const std::exception&) {
                return "'" + text + "' is not a list of annual rates in per cent (PCT,PCT,...)";
            }
            return std::string();
        },
        "PCT,...");
}

CLI::Validator OneOf(std::span<const calc::Offer> offers) {
    std::vector<int> values;
    for (const calc::Offer& offer : offers) {
        values.push_back(offer.value);
    }
    return CLI::IsMember(values);
}

// The option of the field, bound to where its value goes.
CLI::Option* AddFieldOption(CLI::App& command, const calc::FieldUse& use, ProductOptions& options) {
    const std::string name = OptionName(use.field);
    const calc::FieldInfo& info = calc::InfoOf(use.field);
    // Choices and switches are recognised by their member pointers in the field table, so the
    // switch statement below needs cases only for fields kept as text.
    if (info.choice) {
        return command.add_option(name, options.choices[Index(use.field)], info.help);
    }
    // The flag carries the "--no-" name, so its presence sets turnedOff to true; InputsOf negates
    // it again.
    if (info.on) {
        return command.add_flag(name, options.turnedOff[Index(use.field)], info.help);
    }
    switch (use.field) {
    // Both names fill the same text, which InputsOf reads back as Amount.
    case calc::Field::Amount:
    case calc::Field::Monthly:
        return command.add_option(name, options.amount, info.help);
    case calc::Field::Deposit:
        return command.add_option(name, options.deposit, info.help);
    case calc::Field::Withdrawal:
        return command.add_option(name, options.withdrawal,
                                  use.required ? std::string(info.help)
                                               : info.help + std::string(" (default: maturity)"));
    // Excluding by name looks the other option up at once and throws if the command does not have
    // it yet, so a product must list Withdrawal before Parts.
    case calc::Field::Parts:
        return command.add_option(name, options.parts, info.help)
            ->excludes(OptionName(calc::Field::Withdrawal));
    case calc::Field::Missed:
        return command.add_option(name, options.missed, info.help);
    case calc::Field::Rate:
        return command.add_option(name, options.rate, info.help);
    case calc::Field::Tiers:
        return command.add_option(name, options.tiers, info.help);
    default: // a choice or a switch, above
        break;
    }
    // A new text field needs a case of its own above, because AddFieldOptions sets the requirement
    // and the check on the option returned here.
    return nullptr;
}

// A rate the set does not know is asked for with the option that gives it.
template <typename Calculation> calc::TermOutcome AskingForRate(Calculation calculation) {
    try {
        return calculation();
    } catch (const calc::UnknownRate& error) {
        throw CalculationFailed{std::string(error.what()) + "（--rate）"};
    }
}

// The product's schedule; an input no deposit of it can have is a usage error.
calc::TermOutcome PricedAsAsked(const calc::Product& product, const calc::Inputs& inputs,
                                const calc::Tables& tables, calc::ScheduleSink& sink) {
    try {
        // An unknown rate is already a CalculationFailed when it leaves AskingForRate, so it
        // passes the handler below untouched; only ImpossibleInput becomes a usage error.
        return AskingForRate([&] { return product.Price(inputs, tables, sink); });
    } catch (const calc::ImpossibleInput& error) {
        throw UsageError{error.what()};
    }
}

// A withdrawal before the deposit leaves nothing to show.
void RequireShown(const calc::TermOutcome& outcome) {
    if (outcome.withdrawalBeforeDeposit) {
        throw CalculationFailed{calc::kWithdrawalBeforeDeposit};
    }
}

} // namespace

CLI::Validator RealDay() {
    return CLI::Validator(
        [](std::string& text) {
            try {
                ParseDate(text);
            } catch (const CLI::ValidationError& error) {
                return std::string(error.what());
            }
            return std::string();
        },
        "YYYY-MM-DD");
}

std::string OptionName(calc::Field field) {
    const char* key = calc::InfoOf(field).key;
    return calc::InfoOf(field).shape == calc::FieldShape::Switch ? std::string("--no-") + key
                                                                 : std::string("--") + key;
}

std::string NotTakenByKind(calc::Field field, std::string_view kind) {
    return OptionName(field) + " is not taken by --kind " + std::string(kind);
}

// The offers come from the product's own use of the field, so the same choice can allow different
// values from product to product. Parts get no validator here: ParsePart checks their form when
// the inputs are read.
std::optional<CLI::Validator> ValidatorOf(const calc::FieldUse& use) {
    if (calc::InfoOf(use.field).choice) {
        return OneOf(use.offers);
    }
    switch (use.field) {
    case calc::Field::Deposit:
    case calc::Field::Withdrawal:
        return RealDay();
    case calc::Field::Missed:
        return MonthOfYear();
    case calc::Field::Rate:
        return CertificateRateText();
    case calc::Field::Tiers:
        return TierRates();
    default: // nothing to check, or a choice, above
        break;
    }
    return std::nullopt;
}

void AddFieldOptions(CLI::App& command, std::span<const calc::FieldUse> fields,
                     ProductOptions& options) {
    for (const calc::FieldUse& use : fields) {
        CLI::Option* option = AddFieldOption(command, use, options);
        if (use.required) {
            option->required();
        }
        if (std::optional<CLI::Validator> validator = ValidatorOf(use)) {
            option->check(std::move(*validator));
        }
    }
}

void ReadField(calc::Inputs& inputs, calc::Field field, std::string_view text) {
    const calc::FieldInfo& info = calc::InfoOf(field);
    if (info.choice) {
        // The cast's result is not looked at, since the membership check has already read this
        // text as one of the offered integers.
        CLI::detail::lexical_cast(std::string(text), inputs.*info.choice);
        return;
    }
    switch (field) {
    case calc::Field::Amount:
    case calc::Field::Monthly:
        inputs.amount = text;
        return;
    case calc::Field::Deposit:
        inputs.deposit = ParseDate(text);
        return;
    case calc::Field::Withdrawal:
        inputs.withdrawal = ParseDate(text);
        return;
    case calc::Field::Missed:
        // Months add up over repeated calls, where the other fields are overwritten. A month is
        // kept as its first day: "2024-05" becomes 1 May 2024.
        inputs.missed.push_back(ParseDate(std::string(text) + "-01"));
        return;
    case calc::Field::Rate:
        // No range is tested here; the limits are those of CertificateRateOf, applied by the
        // validator.
        inputs.rate = rtl::StrToFloat(text);
        return;
    case calc::Field::Tiers:
        inputs.tiers = calc::TiersOf(std::string(text));
        return;
    default: // a choice, above; a switch is set where it is given; parts are read by ParsePart
        return;
    }
}

std::optional<long double> CertificateRateOf(std::string_view text) {
    try {
        const long double rate = rtl::StrToFloat(text);
        // 100 passes and 0 does not. A text the conversion throws on ends in the same empty result
        // as a number out of range.
        if (rate > 0 && rate <= 100) {
            return rate;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<int> PlainChoice(std::span<const calc::Offer> offers, std::string_view text) {
    // Three digits at most keep the value below 1000, so the sum below cannot overflow. A leading
    // zero is refused, which rules out "0" as well as "012".
    if (text.empty() || text.size() > 3 || text[0] == '0') {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    // An empty name marks a value that is not among the offers.
    if (*calc::OfferName(offers, value) == '\0') {
        return std::nullopt;
    }
    return value;
}

std::optional<rtl::Ymd> PlainDate(std::string_view text) {
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    // The length is tested first because digit() indexes the text unchecked up to position 9.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
        !(digit(0) && digit(1) && digit(2) && digit(3) && digit(5) && digit(6) && digit(8) &&
          digit(9))) {
        return std::nullopt;
    }
    const auto number = [&](std::size_t from, std::size_t length) {
        int value = 0;
        for (std::size_t i = from; i < from + length; ++i) {
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    // "2024-02-30" gives {2024, 2, 30}; callers must test the day with IsValidDate.
    return rtl::Ymd{number(0, 4), number(5, 2), number(8, 2)};
}

calc::NoticePart ParsePart(const std::string& text) {
    const std::size_t first = text.find(':');
    // Without a first colon the search starts at npos and finds nothing, so the test below can
    // follow it.
    const std::size_t second = text.find(':', first == std::string::npos ? first : first + 1);
    if (first == std::string::npos) {
        throw UsageError{"--part '" + text + "' is not DATE:AMOUNT[:unnotified]"};
    }
    // A trailing colon with nothing after it counts as no flag. A third colon ends up inside the
    // flag and is refused with it.
    const std::string flag = second == std::string::npos ? "" : text.substr(second + 1);
    if (!flag.empty() && flag != "unnotified") {
        throw UsageError{"--part '" + text + "' is not DATE:AMOUNT[:unnotified]"};
    }
    try {
        // For "2024-05-01:1000:unnotified" the colons stand at 10 and 15, so the amount is the 15
        // - 10 - 1 = 4 characters from 11, "1000". Without a second colon the length is huge and
        // substr stops at the end of the text. The amount is passed on as typed.
        return {ParseDate(text.substr(0, first)), text.substr(first + 1, second - first - 1),
                flag.empty()};
    } catch (const CLI::ValidationError& error) {
        throw UsageError{"--part: " + std::string(error.what())};
    }
}

rtl::Ymd ParseDate(std::string_view text) {
    if (const std::optional<rtl::Ymd> plain = PlainDate(text);
        plain && rtl::IsValidDate(plain->year, plain->month, plain->day)) {
        return *plain;
    }
    rtl::Ymd date{};
    char dash1 = 0;
    char dash2 = 0;
    int consumed = 0;
    // The scanner needs a terminated string, which a string_view does not promise.
    const std::string typed(text);
    // The scanner alone would accept too much, hence the other tests: "2024-5-1xx" yields five
    // values but consumes 8 of 10 characters, and "2024-5-1" is consumed whole but is only 8 long.
    // %n does not count towards the 5.
    if (std::sscanf(typed.c_str(), "%4d%c%2d%c%2d%n", &date.year, &dash1, &date.month, &dash2,
                    &date.day, &consumed) != 5 ||
        consumed != static_cast<int>(text.size()) || text.size() != 10 || dash1 != '-' ||
        dash2 != '-' || !rtl::IsValidDate(date.year, date.month, date.day)) {
        throw CLI::ValidationError("'" + typed + "' is not a real day as YYYY-MM-DD");
    }
    return date;
}

calc::Inputs InputsOf(const ProductOptions& options) {
    calc::Inputs inputs;
    ReadField(inputs, calc::Field::Amount, options.amount);
    ReadField(inputs, calc::Field::Deposit, options.deposit);
    // Left unset when not given, which RequireWithdrawalOrParts relies on to tell a missing
    // withdrawal.
    if (!options.withdrawal.empty()) {
        ReadField(inputs, calc::Field::Withdrawal, options.withdrawal);
    }
    // Runs over all fields, not just the product's: a choice not given becomes 0 and a switch not
    // turned off becomes true.
    for (const calc::FieldInfo& info : calc::AllFields()) {
        if (info.choice) {
            inputs.*info.choice = options.choices[Index(info.field)];
        }
        if (info.on) {
            inputs.*info.on = !options.turnedOff[Index(info.field)];
        }
    }
    for (const std::string& part : options.parts) {
        inputs.parts.push_back(ParsePart(part));
    }
    for (const std::string& month : options.missed) {
        ReadField(inputs, calc::Field::Missed, month);
    }
    if (!options.rate.empty()) {
        ReadField(inputs, calc::Field::Rate, options.rate);
    }
    // Read even when not given, unlike the rate, so TiersOf must accept an empty text.
    ReadField(inputs, calc::Field::Tiers, options.tiers);
    return inputs;
}

std::vector<const calc::Product*> CommandProducts() {
    std::vector<const calc::Product*> products;
    // One pass per input kind groups the products while keeping the catalogue's order within each
    // group. The pointers lead into the catalogue, not to copies.
    for (const calc::InputKind input : {calc::InputKind::LumpSum, calc::InputKind::Savings}) {
        for (const calc::Product& product : calc::Catalogue()) {
            if (product.input == input) {
                products.push_back(&product);
            }
        }
    }
    return products;
}

void RequireWithdrawalOrParts(const calc::Product& product, const calc::Inputs& inputs) {
    // Products that take no parts pass without a withdrawal.
    if (product.Takes(calc::Field::Parts) && inputs.parts.empty() && !inputs.withdrawal) {
        throw UsageError{std::string(product.command) + ": --withdrawal or --part is required"};
    }
}

calc::Inputs CheckedInputs(const ProductOptions& options, const calc::Product& product) {
    calc::Inputs inputs = InputsOf(options);
    RequireWithdrawalOrParts(product, inputs);
    return inputs;
}

calc::TermOutcome ProductOutcome(const calc::Product& product, const calc::Inputs& inputs,
                                 const calc::Tables& tables, calc::ScheduleSink& sink) {
    calc::TermOutcome outcome = PricedAsAsked(product, inputs, tables, sink);
    // Known only after pricing, so rows the sink has already received are not taken back when this
    // throws.
    RequireShown(outcome);
    return outcome;
}

} // namespace cli
