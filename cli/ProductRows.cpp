#include "cli/ProductRows.h"

#include "cli/ProductOptions.h"
#include "rtl/money.h"

#include <algorithm>

namespace cli {

namespace {

// "'savings' is not a product: time, flexible, ..."
const std::vector<const calc::Product*>& Products() {
    static const std::vector<const calc::Product*> products = CommandProducts();
    return products;
}

std::string NotAProduct(std::string_view name) {
    std::string names;
    for (const calc::Product* product : Products()) {
        names += (names.empty() ? "" : ", ") + std::string(product->command);
    }
    return "'" + std::string(name) + "' is not a product: " + names;
}

// The cell as the command line would have it.
std::string ArgumentOf(const FieldCell& cell) {
    const std::string option = OptionName(cell.field);
    return calc::InfoOf(cell.field).shape == calc::FieldShape::Switch
               ? option
               : option + "=" + std::string(cell.text);
}

// The options read from the cells as the parser reads a command line: each field's values
// checked in the order of the product's fields, then the required fields and the fields that
// exclude each other, then the cells the product takes no field for. The first fault is the
// message, word for word the parser's.
ProductOptions OptionsOf(const calc::Product& product,
                         std::span<const std::optional<CLI::Validator>> validators,
                         std::span<const FieldCell> cells) {
    ProductOptions options;
    const auto given = [&](calc::Field field) {
        return std::any_of(cells.begin(), cells.end(),
                           [field](const FieldCell& cell) { return cell.field == field; });
    };
    for (std::size_t i = 0; i < product.fields.size(); ++i) {
        const calc::FieldUse& use = product.fields[i];
        const std::optional<CLI::Validator>& validator = validators[i];
        for (const FieldCell& cell : cells) {
            if (cell.field != use.field) {
                continue;
            }
            std::string text(cell.text);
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
            SetField(options, use.field, text);
        }
    }
    for (const calc::FieldUse& use : product.fields) {
        if (use.required && !given(use.field)) {
            throw UsageError{OptionName(use.field) + " is required"};
        }
        if (use.field == calc::Field::Withdrawal && given(use.field) &&
            product.Takes(calc::Field::Parts) && given(calc::Field::Parts)) {
            throw UsageError{OptionName(use.field) + " excludes " + OptionName(calc::Field::Parts)};
        }
    }
    std::string extras;
    std::size_t count = 0;
    for (const FieldCell& cell : cells) {
        if (!product.Takes(cell.field)) {
            // Listed last to first, as the parser lists them.
            extras.insert(0, ArgumentOf(cell) + (count++ == 0 ? "" : " "));
        }
    }
    if (count > 0) {
        throw UsageError{(count > 1 ? "The following arguments were not expected: "
                                    : "The following argument was not expected: ") +
                         extras};
    }
    return options;
}

} // namespace

ProductRows::ProductRows(const calc::Tables& tables)
    : rateIndex_(tables.rates), productRateIndex_(tables.ProductRates()), tables_(tables) {
    tables_.rateIndex = &rateIndex_;
    tables_.productRateIndex =
        &tables.ProductRates() == &tables.rates ? &rateIndex_ : &productRateIndex_;
    for (const calc::Product* product : Products()) {
        Checked& checked = products_.emplace_back(Checked{product, {}});
        for (const calc::FieldUse& use : product->fields) {
            checked.validators.push_back(ValidatorOf(use));
        }
    }
}

PricedRow ProductRows::Price(std::string_view name, std::span<const FieldCell> cells) const {
    const auto named =
        std::find_if(products_.begin(), products_.end(),
                     [&](const Checked& checked) { return checked.product->command == name; });
    if (named == products_.end()) {
        return {{}, {}, {}, NotAProduct(name)};
    }
    const calc::Product* product = named->product;
    try {
        const calc::Inputs inputs =
            CheckedInputs(OptionsOf(*product, named->validators, cells), *product);
        calc::NoSink none;
        const calc::TermOutcome outcome = ProductOutcome(*product, inputs, tables_, none);
        const calc::ScheduleRow& total = outcome.Total();
        return {
            rtl::FormatMoney(total.interest), rtl::FormatMoney(total.tax), outcome.afterTax, {}};
    } catch (const CalculationFailed& failure) {
        return {{}, {}, {}, failure.message};
    } catch (const UsageError& usage) {
        return {{}, {}, {}, usage.message};
    } catch (const std::exception& error) {
        return {{}, {}, {}, error.what()};
    }
}

} // namespace cli
