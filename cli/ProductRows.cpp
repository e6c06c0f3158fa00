#include "cli/ProductRows.h"

#include "cli/ProductOptions.h"
#include "rtl/money.h"

#include <algorithm>
#include <array>

namespace cli {

namespace {

// "'savings' is not a product: time, flexible, ..."
const std::vector<const calc::Product*>& Products() {
    static const std::vector<const calc::Product*> products = CommandProducts();
    return products;
}

// Each command once: kinds share theirs.
std::string NotAProduct(std::string_view name) {
    std::vector<std::string_view> commands;
    for (const calc::Product* product : Products()) {
        if (std::find(commands.begin(), commands.end(), product->command) == commands.end()) {
            commands.push_back(product->command);
        }
    }
    std::string names;
    for (const std::string_view command : commands) {
        names += (names.empty() ? "" : ", ") + std::string(command);
    }
    return "'" + std::string(name) + "' is not a product: " + names;
}

// What the command line says of a row whose kind picks no product, or of a field the kind picked
// does not take; empty when it says nothing.
std::string KindFault(std::string_view command, std::string_view kind,
                      std::span<const FieldCell> cells) {
    std::vector<const calc::Product*> kinds;
    for (const calc::Product* product : Products()) {
        if (product->kind && product->command == command) {
            kinds.push_back(product);
        }
    }
    if (kinds.empty()) {
        return "";
    }
    if (kind.empty()) {
        return "--kind is required";
    }
    const auto chosen = std::find_if(kinds.begin(), kinds.end(),
                                     [kind](const calc::Product* p) { return p->kind == kind; });
    if (chosen == kinds.end()) {
        std::string names;
        for (const calc::Product* product : kinds) {
            names += (names.empty() ? "" : ",") + std::string(product->kind);
        }
        return "--kind: " + std::string(kind) + " not in {" + names + "}";
    }
    for (const FieldCell& cell : cells) {
        const bool anyTakes = std::any_of(kinds.begin(), kinds.end(),
                                          [&](const auto* p) { return p->Takes(cell.field); });
        if (anyTakes && !(*chosen)->Takes(cell.field)) {
            return NotTakenByKind(cell.field, kind);
        }
    }
    return "";
}

// The cell as the command line would have it.
std::string ArgumentOf(const FieldCell& cell) {
    const std::string option = OptionName(cell.field);
    return calc::InfoOf(cell.field).shape == calc::FieldShape::Switch
               ? option
               : option + "=" + std::string(cell.text);
}

// Reads the cell at once where no validator checks it, or its text is in the plain form its
// field's validator is sure to pass: a real day as YYYY-MM-DD, a choice among the offers in
// decimal digits, a rate in range. False leaves it to the validator, which says what is wrong.
bool ReadPlainly(calc::Inputs& inputs, const calc::FieldUse& use, std::string_view text) {
    const calc::FieldInfo& info = calc::InfoOf(use.field);
    if (info.choice) {
        const std::optional<int> value = PlainChoice(use.offers, text);
        if (value) {
            inputs.*info.choice = *value;
        }
        return value.has_value();
    }
    if (info.on) {
        inputs.*info.on = false; // the cell turns it off
        return true;
    }
    switch (use.field) {
    case calc::Field::Amount:
    case calc::Field::Monthly:
        inputs.amount = text;
        return true;
    case calc::Field::Deposit:
    case calc::Field::Withdrawal: {
        const std::optional<rtl::Ymd> date = PlainDate(text);
        if (!date || !rtl::IsValidDate(date->year, date->month, date->day)) {
            return false;
        }
        (use.field == calc::Field::Deposit ? inputs.deposit : inputs.withdrawal.emplace()) = *date;
        return true;
    }
    case calc::Field::Rate:
        inputs.rate = CertificateRateOf(text);
        return inputs.rate.has_value();
    default:
        return false;
    }
}

// The inputs read from the cells as the parser reads a command line: each field's values checked
// in the order of the product's fields, then the required fields and the fields that exclude
// each other, then the cells the product takes no field for, then the parts. The first fault is
// the message, word for word the parser's. useOf: where each field stands among the product's
// (-1: not taken).
calc::Inputs InputsOfRow(const calc::Product& product,
                         std::span<const std::optional<CLI::Validator>> validators,
                         const std::array<int, calc::kFieldCount>& useOf,
                         std::span<const FieldCell> cells) {
    calc::Inputs inputs;
    // A choice not given is 0, as on the command line.
    for (const calc::FieldInfo& info : calc::AllFields()) {
        if (info.choice) {
            inputs.*info.choice = 0;
        }
    }
    const auto takes = [&](calc::Field field) {
        return useOf[static_cast<std::size_t>(field)] >= 0;
    };
    // A cell in its plain form is read at once, as no validator would fault it; the others wait
    // for their validators, asked in the order of the product's fields.
    std::array<bool, calc::kFieldCount> given{};
    std::vector<const FieldCell*> toCheck;
    for (const FieldCell& cell : cells) {
        given[static_cast<std::size_t>(cell.field)] = true;
        const int use = useOf[static_cast<std::size_t>(cell.field)];
        if (use >= 0 &&
            !ReadPlainly(inputs, product.fields[static_cast<std::size_t>(use)], cell.text)) {
            toCheck.push_back(&cell);
        }
    }
    const auto isGiven = [&](calc::Field field) { return given[static_cast<std::size_t>(field)]; };
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < product.fields.size() && !toCheck.empty(); ++i) {
        const calc::FieldUse& use = product.fields[i];
        const std::optional<CLI::Validator>& validator = validators[i];
        for (const FieldCell* cell : toCheck) {
            if (cell->field != use.field) {
                continue;
            }
            std::string text(cell->text);
            if (validator) {
                std::string fault;
                try {
                    fault = (*validator)(text);
                } catch (const CLI::ValidationError& error) {
                    fault = error.what();
                }
                if (!fault.empty()) {
                    throw UsageError{OptionName(use.field) + ": " + fault};
                }
            }
            if (use.field == calc::Field::Parts) {
                parts.push_back(std::move(text));
            } else {
                ReadField(inputs, use.field, text);
            }
        }
    }
    for (const calc::FieldUse& use : product.fields) {
        if (use.required && !isGiven(use.field)) {
            throw UsageError{OptionName(use.field) + " is required"};
        }
        if (use.field == calc::Field::Withdrawal && isGiven(use.field) &&
            takes(calc::Field::Parts) && isGiven(calc::Field::Parts)) {
            throw UsageError{OptionName(use.field) + " excludes " + OptionName(calc::Field::Parts)};
        }
    }
    std::string extras;
    std::size_t count = 0;
    for (const FieldCell& cell : cells) {
        if (!takes(cell.field)) {
            // Listed last to first, as the parser lists them.
            extras.insert(0, ArgumentOf(cell) + (count++ == 0 ? "" : " "));
        }
    }
    if (count > 0) {
        throw UsageError{(count > 1 ? "The following arguments were not expected: "
                                    : "The following argument was not expected: ") +
                         extras};
    }
    for (const std::string& part : parts) {
        inputs.parts.push_back(ParsePart(part));
    }
    RequireWithdrawalOrParts(product, inputs);
    return inputs;
}

} // namespace

ProductRows::ProductRows(const calc::Tables& tables)
    : rateIndex_(tables.rates), productRateIndex_(tables.ProductRates()), tables_(tables) {
    tables_.rateIndex = &rateIndex_;
    tables_.totalsOnly = true; // a row of the book shows its totals alone
    tables_.productRateIndex =
        &tables.ProductRates() == &tables.rates ? &rateIndex_ : &productRateIndex_;
    for (const calc::Product* product : Products()) {
        Checked& checked = products_.emplace_back(
            Checked{product, product->command, product->kind ? product->kind : "", {}, {}});
        checked.useOf.fill(-1);
        for (const calc::FieldUse& use : product->fields) {
            checked.useOf[static_cast<std::size_t>(use.field)] =
                static_cast<int>(checked.validators.size());
            checked.validators.push_back(ValidatorOf(use));
        }
    }
}

PricedRow ProductRows::Price(std::string_view name, std::string_view kind,
                             std::span<const FieldCell> cells) const {
    const auto named = std::find_if(products_.begin(), products_.end(), [&](const Checked& c) {
        return c.command == name && (!c.product->kind || c.kind == kind);
    });
    // Only a row that names no product of its own may name one among kinds.
    if (named == products_.end() || named->product->kind) {
        if (std::string fault = KindFault(name, kind, cells); !fault.empty()) {
            return {{}, {}, {}, std::move(fault)};
        }
    }
    if (named == products_.end()) {
        return {{}, {}, {}, NotAProduct(name)};
    }
    const calc::Product* product = named->product;
    try {
        const calc::Inputs inputs = InputsOfRow(*product, named->validators, named->useOf, cells);
        calc::NoSink none;
        calc::TermOutcome outcome = ProductOutcome(*product, inputs, tables_, none);
        const calc::ScheduleRow& total = outcome.Total();
        std::optional<long double> insuredValue;
        if (product->insured) {
            insuredValue = total.principal + total.tax;
        }
        return {std::move(outcome.interest),
                std::move(outcome.tax),
                std::move(outcome.afterTax),
                {},
                insuredValue};
    } catch (const CalculationFailed& failure) {
        return {{}, {}, {}, failure.message};
    } catch (const UsageError& usage) {
        return {{}, {}, {}, usage.message};
    } catch (const std::exception& error) {
        return {{}, {}, {}, error.what()};
    }
}

} // namespace cli
