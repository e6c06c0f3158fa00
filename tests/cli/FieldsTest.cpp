// Every product's inputs come from its list of fields: for each product of the catalogue and each
// field, the command's help lists the field's option and its JSON inputs carry the field's key
// exactly when the product takes the field.

#include "RunCli.h"
#include "calc/Catalogue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// How the command line spells the field: a switch that is on unless turned off is --no-KEY.
std::string Option(calc::Field field) {
    const std::string key = calc::InfoOf(field).key;
    const bool onUnlessTurnedOff =
        field == calc::Field::Rollover || field == calc::Field::Certificate;
    return (onUnlessTurnedOff ? "--no-" : "--") + key;
}

// The JSON has always listed a notice deposit's parts under the plural.
std::string JsonKey(calc::Field field) {
    return field == calc::Field::Parts ? "parts" : calc::InfoOf(field).key;
}

// A deposit with each field the product takes given: the first value it offers, an amount within
// every product's rules, withdrawn on the opening day.
std::vector<std::string> EveryFieldGiven(const calc::Product& product) {
    std::vector<std::string> args = {product.command};
    if (product.kind) {
        args.push_back(std::string("--kind=") + product.kind);
    }
    for (const calc::FieldUse& use : product.fields) {
        const std::string option = Option(use.field);
        switch (use.field) {
        case calc::Field::Amount:
            args.push_back(option + "=300000");
            break;
        case calc::Field::Monthly:
            args.push_back(option + "=500");
            break;
        case calc::Field::Deposit:
            args.push_back(option + "=2016-01-01");
            break;
        case calc::Field::Withdrawal:
            // A deposit drawn in parts has its days in the parts.
            if (!product.Takes(calc::Field::Parts)) {
                args.push_back(option + "=2016-01-01");
            }
            break;
        case calc::Field::Term:
        case calc::Field::Every:
        case calc::Field::Notice:
            args.push_back(option + "=" + std::to_string(use.offers.front().value));
            break;
        case calc::Field::Parts:
            args.push_back(option + "=2016-02-01:300000");
            break;
        case calc::Field::Missed:
            args.push_back(option + "=2016-03");
            break;
        case calc::Field::Rollover:
        case calc::Field::Certificate:
            args.push_back(option);
            break;
        case calc::Field::Rate:
            args.push_back(option + "=3");
            break;
        case calc::Field::Tiers:
            args.push_back(option + "=0.35,1.47,2.49,2.94,3.05");
            break;
        }
    }
    args.push_back("--format=json");
    return args;
}

class ProductFields : public testing::TestWithParam<const calc::Product*> {};

TEST_P(ProductFields, helpAndJsonShowExactlyTheFieldsTheProductTakes) {
    const calc::Product& product = *GetParam();
    const Result help = RunCli({product.command, "--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    const Result priced = RunCli(EveryFieldGiven(product));
    ASSERT_EQ(priced.status, 0) << priced.err;
    const nlohmann::json inputs = nlohmann::json::parse(priced.out)["inputs"];
    for (const calc::FieldInfo& info : calc::AllFields()) {
        const calc::Field field = info.field;
        const bool takes = product.Takes(field);
        // Kinds that share a command share its options.
        bool commandTakes = false;
        for (const calc::Product& other : calc::Catalogue()) {
            commandTakes = commandTakes || (std::string_view(other.command) == product.command &&
                                            other.Takes(field));
        }
        EXPECT_EQ(help.out.find("  " + Option(field) + " ") != std::string::npos, commandTakes)
            << product.command << " " << Option(field);
        EXPECT_EQ(inputs.contains(JsonKey(field)), takes)
            << product.command << " " << JsonKey(field);
    }
}

std::vector<const calc::Product*> ProductsWithACommand() {
    std::vector<const calc::Product*> products;
    for (const calc::Product& product : calc::Catalogue()) {
        if (product.input != calc::InputKind::Ledger) {
            products.push_back(&product);
        }
    }
    return products;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ProductFields, testing::ValuesIn(ProductsWithACommand()),
                         [](const auto& info) {
                             std::string name = info.param->command;
                             if (info.param->kind) {
                                 name += std::string("_") + info.param->kind;
                             }
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
