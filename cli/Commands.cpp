#include "cli/Commands.h"

#include "Zdyzh/Zdyzh.h"
#include "calc/Breakeven.h"
#include "calc/Catalogue.h"
#include "calc/Compare.h"
#include "calc/Demand.h"
#include "calc/Insurance.h"
#include "calc/Ladder.h"
#include "calc/Planner.h"
#include "calc/ScheduleDates.h"
#include "calc/ScheduleGrid.h"
#include "calc/Solve.h"
#include "cli/Batch.h"
#include "cli/Destination.h"
#include "cli/InputTable.h"
#include "cli/Output.h"
#include "cli/ProductOptions.h"
#include "cli/ProductRows.h"
#include "cli/TableOutput.h"
#include "cli/TypedJson.h"
#include "frontend/DataFiles.h"
#include "frontend/RateFile.h"
#include "report/Report.h"
#include "rtl/convert.h"
#include "rtl/dates.h"
#include "rtl/money.h"

#include <CLI/CLI.hpp>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <list>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace cli {

namespace {

struct TableOptions {
    std::string rates;
    std::string productRates; // a bundled set's product rates; none for a rate file
    std::string bondIssues;   // the savings bonds' known issues, when the program has them
    std::string tax;
    std::string rateSet = "benchmark";
    std::string rules = "vantel";
    calc::Conventions conventions; // as worked out from the options above

    calc::Tables View(const calc::LoadedTables& loaded) const {
        return loaded.View(conventions.rules);
    }
    // Text output names the rate set and the rules when they are not the defaults.
    std::string Note() const { return conventions.IsDefault() ? "" : conventions.InForce(); }
};

// The tax file first, then the rates, as start-up reads them; a failure names its file.
calc::LoadedTables LoadTables(const TableOptions& options) {
    calc::LoadedTables loaded;
    Zdyzh::Grid taxGrid;
    loaded.tax = InFile(options.tax, [&] {
        const InputTable input(options.tax);
        Zdyzh::LoadRateTableFile(input.Path(), taxGrid);
        return rates::BuildTaxTable(taxGrid);
    });
    InFile(options.rates, [&] {
        const InputTable input(options.rates);
        frontend::RequireRateFile(input.Path());
        Zdyzh::LoadRateTableFile(input.Path(), loaded.rates);
    });
    if (!options.productRates.empty()) {
        InFile(options.productRates, [&] {
            Zdyzh::LoadRateTableFile(options.productRates, loaded.productRates.emplace());
        });
    }
    if (!options.bondIssues.empty()) {
        InFile(options.bondIssues,
               [&] { Zdyzh::LoadRateTableFile(options.bondIssues, loaded.bondIssues.emplace()); });
    }
    loaded.rateSetName = options.conventions.RateSetName();
    loaded.rateFileName = calc::FileNameOf(options.rates);
    if (!options.productRates.empty()) {
        loaded.productRateFileName = calc::FileNameOf(options.productRates);
    }
    return loaded;
}

void AddOutputOption(CLI::App& command, std::string& output) {
    command.add_option("--output", output,
                       "write to FILE instead of standard output, whole or not at all");
}

// A table's encoding as the user names it, for a shard of a book that has no line of its own to
// tell it by.
void AddEncodingOption(CLI::App& command, std::string& encoding) {
    command
        .add_option("--encoding", encoding,
                    "utf-8 or gbk: the file's encoding (default: judged from its lines)")
        ->check(CLI::IsMember({"utf-8", "gbk"}));
}

std::optional<rtl::Encoding> EncodingNamed(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    return name == "gbk" ? rtl::Encoding::Gbk : rtl::Encoding::Utf8;
}

void AddFormatOptions(CLI::App& command, std::string& format, std::string& output) {
    command.add_option("--format", format, "text, csv or json")
        ->check(CLI::IsMember({"text", "csv", "json"}));
    AddOutputOption(command, output);
}

// The schedules can also be written as a printed page.
void AddScheduleFormatOptions(CLI::App& command, std::string& format, std::string& output) {
    command.add_option("--format", format, "text, csv, json or pdf (pdf needs --output)")
        ->check(CLI::IsMember({"text", "csv", "json", "pdf"}));
    AddOutputOption(command, output);
}

Format FormatNamed(const std::string& name) {
    return name == "csv" ? Format::Csv : name == "json" ? Format::Json : Format::Text;
}

void AddTableOptions(CLI::App& command, TableOptions& tables) {
    std::vector<std::string> bundled;
    for (const calc::RateSetInfo& info : calc::RateSets()) {
        if (info.rateFile) {
            bundled.push_back(info.key);
        }
    }
    CLI::Option* rateSet =
        command
            .add_option("--rate-set", tables.rateSet,
                        "bundled rate history: " + CLI::detail::join(bundled, ", "))
            ->check(CLI::IsMember(bundled));
    command.add_option("--rates", tables.rates, "rate file (instead of a bundled rate history)")
        ->excludes(rateSet);
    command.add_option("--tax", tables.tax, "interest-tax file (default: beside the program)");
    std::vector<std::string> rules;
    std::vector<std::string> explained;
    for (const calc::RuleSetInfo& info : calc::RuleSets()) {
        rules.push_back(info.key);
        explained.push_back(*info.help ? info.key + std::string(" (") + info.help + ")" : info.key);
    }
    command.add_option("--rules", tables.rules, CLI::detail::join(explained, " or "))
        ->check(CLI::IsMember(rules));
}

// Qt draws the page, offscreen when there is no display; its application lives while the page is
// drawn and no longer.
class PageDrawing {
  public:
    PageDrawing() {
        if (QGuiApplication::instance()) {
            return;
        }
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        // Qt's remarks about the environment (no runtime folder, fonts) are not the command's
        // output.
        qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& message) {
                if (type == QtCriticalMsg || type == QtFatalMsg) {
                    std::fprintf(stderr, "%s\n", qPrintable(message));
                }
            });
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }

  private:
    int argc_ = 1;
    char name_[11] = "vantel-cli";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> application_;
};

void WriteSchedulePdf(const calc::Inputs& inputs, const calc::TermOutcome& outcome,
                      const calc::Conventions& conventions, Destination& out) {
    const PageDrawing drawing;
    const QByteArray pdf =
        report::PdfBytes(report::SchedulePage(inputs, outcome, conventions, QDate::currentDate()));
    out.Write(std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
}

// A calculation is worked out whole before any of it is written, so that a failure prints
// nothing; the output then goes out as it is made.
void Deliver(Destination& out, const Printed& printed, const std::string& format) {
    DestinationStream stream(out);
    Print(stream, printed, FormatNamed(format));
    stream.Finish();
}

// A product command's options: the fields', the tables' and the output's.
struct CommandOptions {
    std::string kind; // of products that share the command
    // solve: the total after tax to reach, or the interest a rate must give
    std::string target;
    std::string interest;
    ProductOptions fields;
    TableOptions tables;
    std::string format = "text";
    std::string output;
};

CLI::App* AddFieldsCommand(CLI::App& app, const char* name, const char* description,
                           std::span<const calc::FieldUse> fields, bool printable,
                           CommandOptions& options, const std::vector<std::string>& kinds = {}) {
    CLI::App* command = app.add_subcommand(name, description);
    if (!kinds.empty()) {
        command->add_option("--kind", options.kind, CLI::detail::join(kinds, " or "))
            ->required()
            ->check(CLI::IsMember(kinds));
    }
    AddFieldOptions(*command, fields, options.fields);
    AddTableOptions(*command, options.tables);
    if (printable) {
        AddScheduleFormatOptions(*command, options.format, options.output);
    } else {
        AddFormatOptions(*command, options.format, options.output);
    }
    return command;
}

void RunProductCommand(const CommandOptions& options, const calc::Product& product,
                       Destination& out) {
    const calc::Inputs inputs = CheckedInputs(options.fields, product);
    const calc::LoadedTables loaded = LoadTables(options.tables);
    // A lump sum's rows go into the window's result grid as they come; a savings product's
    // schedule is laid out whole.
    Zdyzh::Grid grid = calc::TermResultGrid();
    calc::ScheduleGridWriter writer(grid);
    const calc::TermOutcome outcome =
        ProductOutcome(product, inputs, options.tables.View(loaded), writer);
    if (!product.schedule) {
        grid = calc::ScheduleGrid(outcome);
    }
    if (options.format == "pdf") {
        WriteSchedulePdf(inputs, outcome, options.tables.conventions, out);
        return;
    }
    std::string note = options.tables.Note();
    if (const std::optional<calc::InsuranceNote> insured = calc::InsuranceOf(outcome)) {
        note = "存款保险：" + calc::InsuranceText(*insured) + (note.empty() ? "" : "\n" + note);
    }
    Deliver(out,
            {grid, outcome.summary, false,
             ScheduleJson(inputs, outcome, options.tables.conventions), note},
            options.format);
}

// Every choice for the amount and dates, best first.
void RunCompareCommand(const CommandOptions& options, Destination& out) {
    const calc::LoadedTables loaded = LoadTables(options.tables);
    const calc::Inputs inputs = InputsOf(options.fields);
    const calc::Comparison comparison = calc::CompareChoices(
        inputs.amount, inputs.deposit, inputs.withdrawal.value(), options.tables.View(loaded));
    if (comparison.withdrawalBeforeDeposit) {
        throw CalculationFailed{calc::kWithdrawalBeforeDeposit};
    }
    Zdyzh::Grid grid(4, 1, 0, 1);
    calc::WriteComparison(comparison, grid);
    const std::string leftOut = calc::LeftOutNote(comparison);
    Deliver(out,
            {grid, leftOut.empty() ? std::nullopt : std::optional(leftOut), false,
             ComparisonJson(inputs, comparison, options.tables.conventions), options.tables.Note()},
            options.format);
}

// The products' subcommands: one for each product, or one for the kinds that share a command
// (--kind picks the product), taking every field of any of them.
struct ProductCommand {
    CLI::App* command;
    std::vector<const calc::Product*> products;
    std::vector<calc::FieldUse> fields;
    CommandOptions* options;

    // The product the options name; a field given that it does not take is a usage error.
    const calc::Product& Chosen() const {
        const auto chosen = std::find_if(products.begin(), products.end(), [&](const auto* p) {
            return !p->kind || options->kind == p->kind;
        });
        for (const calc::FieldUse& use : fields) {
            if (!(*chosen)->Takes(use.field) && command->count(OptionName(use.field)) > 0) {
                throw UsageError{OptionName(use.field) + " is not taken by --kind " +
                                 options->kind};
            }
        }
        return **chosen;
    }
};

struct ProductCommands {
    std::list<CommandOptions> options;
    std::list<ProductCommand> entries;
};

// Every field any of the products takes, in the order of the fields.
std::vector<calc::FieldUse> FieldsOfAny(const std::vector<const calc::Product*>& products) {
    std::vector<calc::FieldUse> fields;
    for (const calc::FieldInfo& info : calc::AllFields()) {
        for (const calc::Product* product : products) {
            if (const calc::FieldUse* use = product->Use(info.field)) {
                fields.push_back(*use);
                break;
            }
        }
    }
    return fields;
}

// solve: the amount is what is sought, or given with the interest.
void AddProductCommands(CLI::App& app, ProductCommands& products, bool amountSought = false) {
    std::vector<std::vector<const calc::Product*>> groups;
    for (const calc::Product* product : CommandProducts()) {
        const auto same = std::find_if(groups.begin(), groups.end(), [&](const auto& group) {
            return std::string_view(group.front()->command) == product->command;
        });
        if (same == groups.end()) {
            groups.push_back({product});
        } else {
            same->push_back(product);
        }
    }
    for (const std::vector<const calc::Product*>& group : groups) {
        const calc::Product& first = *group.front();
        std::vector<std::string> kinds;
        for (const calc::Product* product : group) {
            if (product->kind) {
                kinds.emplace_back(product->kind);
            }
        }
        CommandOptions& options = products.options.emplace_back();
        ProductCommand& entry = products.entries.emplace_back(
            ProductCommand{nullptr, group, FieldsOfAny(group), &options});
        for (calc::FieldUse& use : entry.fields) {
            if (amountSought &&
                (use.field == calc::Field::Amount || use.field == calc::Field::Monthly)) {
                use.required = false;
            }
        }
        entry.command = AddFieldsCommand(app, first.command, first.description, entry.fields,
                                         first.printable, options, kinds);
    }
}

// solve PRODUCT: the product's command with --target or --interest.
void AddSolveCommands(CLI::App& app, ProductCommands& products) {
    CLI::App* solve = app.add_subcommand(
        "solve", "the amount that reaches a target, or the rate a printed interest implies");
    solve->require_subcommand(1);
    AddProductCommands(*solve, products, true);
    for (ProductCommand& entry : products.entries) {
        CLI::Option* target = entry.command->add_option("--target", entry.options->target,
                                                        "the total after tax to reach, in yuan");
        CLI::Option* interest = entry.command->add_option(
            "--interest", entry.options->interest,
            "the interest before tax printed, in yuan: the rate that gives it");
        target->excludes(interest);
        interest->excludes(target);
    }
}

// What was sought, as a two-column table: the amount (or monthly amount) or the rate.
void RunSolveCommand(const ProductCommand& entry, Destination& out) {
    const CommandOptions& options = *entry.options;
    const calc::Product& product = entry.Chosen();
    if (options.target.empty() == options.interest.empty()) {
        throw UsageError{"--target or --interest is required"};
    }
    const calc::LoadedTables loaded = LoadTables(options.tables);
    const calc::Tables tables = options.tables.View(loaded);
    const calc::Field amountField =
        product.Takes(calc::Field::Monthly) ? calc::Field::Monthly : calc::Field::Amount;
    std::string label;
    std::string key;
    std::string value;
    if (!options.target.empty()) {
        const std::optional<std::string> amount = calc::AmountReaching(
            product, InputsOf(options.fields), rtl::StrToFloat(options.target), tables);
        if (!amount) {
            throw CalculationFailed{"没有金额能使本息合计（税后）达到" + options.target + "元"};
        }
        label = product.Use(amountField)->PageLabel();
        key = calc::InfoOf(amountField).key;
        value = *amount;
    } else {
        if (options.fields.amount.empty()) {
            throw UsageError{OptionName(amountField) + " is required with --interest"};
        }
        const std::optional<long double> rate =
            calc::RateGiving(product, InputsOf(options.fields), options.interest, tables);
        if (!rate) {
            throw CalculationFailed{"没有利率（0.01%至100%）能得出利息" + options.interest + "元"};
        }
        label = "年利率（%）";
        key = "rate";
        value = rtl::FormatMoney(*rate);
    }
    Zdyzh::Grid grid(2, 1, 0, 0);
    grid.SetRowCells(0, {label, value});
    Deliver(out, {grid, std::nullopt, false, {{"solved", {{key, value}}}}, options.tables.Note()},
            options.format);
}

struct BreakevenCommand {
    std::string amount;
    std::string deposit;
    int term = 0;
    std::string rate;
    std::string newRate;
    std::string on;
    TableOptions tables;
    std::string format = "text";
    std::string output;
};

CLI::App* AddBreakevenCommand(CLI::App& app, BreakevenCommand& breakeven) {
    CLI::App* command = app.add_subcommand(
        "breakeven", "keep a time deposit, or break it for a new rate (转存临界点)");
    const CLI::Validator day = RealDay();
    std::vector<int> terms;
    for (const calc::Offer& term : calc::kTerms) {
        terms.push_back(term.value);
    }
    command->add_option("--amount", breakeven.amount, "amount in yuan, as typed")->required();
    command->add_option("--deposit", breakeven.deposit, "the day it was deposited")
        ->required()
        ->check(day);
    command->add_option("--term", breakeven.term, "term in months")
        ->required()
        ->check(CLI::IsMember(terms));
    command->add_option("--rate", breakeven.rate, "its annual rate, in per cent")->required();
    command->add_option("--new-rate", breakeven.newRate, "the rate on offer, in per cent")
        ->required();
    command->add_option("--on", breakeven.on, "the day it would be broken")->required()->check(day);
    AddTableOptions(*command, breakeven.tables);
    AddFormatOptions(*command, breakeven.format, breakeven.output);
    return command;
}

nlohmann::ordered_json PathJson(const calc::BreakevenPath& path) {
    return {{"interest", rtl::FormatMoney(path.interest)},
            {"tax", rtl::FormatMoney(path.tax)},
            {"afterTax", rtl::FormatMoney(path.afterTax)}};
}

// Both paths to the same end date, and the formula's critical days beside them.
void RunBreakevenCommand(const BreakevenCommand& command, Destination& out) {
    const calc::LoadedTables loaded = LoadTables(command.tables);
    const calc::Breakeven answer = calc::WorthBreaking(
        command.amount, ParseDate(command.deposit), command.term, rtl::StrToFloat(command.rate),
        rtl::StrToFloat(command.newRate), ParseDate(command.on), command.tables.View(loaded));
    Zdyzh::Grid grid(4, 3, 0, 1);
    grid.SetRowCells(0, {"存法", "税前利息(元)", "利息税(元)", "本息合计（税后）(元)"});
    const auto row = [](const char* name, const calc::BreakevenPath& path) {
        return std::vector<std::string>{name, rtl::FormatMoney(path.interest),
                                        rtl::FormatMoney(path.tax),
                                        rtl::FormatMoney(path.afterTax)};
    };
    grid.SetRowCells(1, row("不转存（到期后按新利率）", answer.keep));
    grid.SetRowCells(2, row("提前支取后按新利率转存", answer.broken));
    const std::string end = rtl::IsoDate(rtl::DecodeDate(answer.end));
    std::string note = "都算到" + end + "；临界天数" + rtl::FormatMoney(answer.criticalDays) +
                       "天，已存" + std::to_string(answer.daysHeld) + "天：" +
                       (answer.broken.afterTax > answer.keep.afterTax ? "转存合算" : "不转存合算");
    if (!command.tables.Note().empty()) {
        note += "\n" + command.tables.Note();
    }
    nlohmann::ordered_json json = {{"end", end},
                                   {"daysHeld", answer.daysHeld},
                                   {"criticalDays", rtl::FormatMoney(answer.criticalDays)},
                                   {"keep", PathJson(answer.keep)},
                                   {"break", PathJson(answer.broken)}};
    Deliver(out, {grid, std::nullopt, false, std::move(json), note}, command.format);
}

struct LadderCommand {
    std::string amount;
    std::vector<int> terms;
    std::string monthly;
    int months = 12;
    std::string deposit;
    std::string horizon;
    TableOptions tables;
    std::string format = "text";
    std::string output;
};

CLI::App* AddLadderCommand(CLI::App& app, LadderCommand& ladder) {
    CLI::App* command = app.add_subcommand(
        "ladder", "a ladder of certificates (阶梯存款法), or one a month (十二存单法)");
    std::vector<int> offered;
    for (const calc::Offer& term : calc::kTerms) {
        offered.push_back(term.value);
    }
    CLI::Option* amount =
        command->add_option("--amount", ladder.amount, "amount in yuan, split over the terms");
    command->add_option("--terms", ladder.terms, "the terms in months: 12,24,36 (default)")
        ->delimiter(',')
        ->check(CLI::IsMember(offered))
        ->needs(amount);
    CLI::Option* monthly =
        command->add_option("--monthly", ladder.monthly, "amount deposited every month");
    command->add_option("--months", ladder.months, "months of deposits (default 12)")
        ->check(CLI::Range(1, 120))
        ->needs(monthly);
    amount->excludes(monthly);
    monthly->excludes(amount);
    command->add_option("--deposit", ladder.deposit, "the first day")->required()->check(RealDay());
    command
        ->add_option("--horizon", ladder.horizon,
                     "the day everything is drawn (default: the longest term's first "
                     "maturity, or two years for monthly certificates)")
        ->check(RealDay());
    AddTableOptions(*command, ladder.tables);
    AddFormatOptions(*command, ladder.format, ladder.output);
    return command;
}

// The calendar of what is opened and falls due when, and the total at the horizon.
void RunLadderCommand(const LadderCommand& command, Destination& out) {
    if (command.amount.empty() == command.monthly.empty()) {
        throw UsageError{"--amount or --monthly is required"};
    }
    const calc::LoadedTables loaded = LoadTables(command.tables);
    const calc::Tables tables = command.tables.View(loaded);
    const rtl::Ymd start = ParseDate(command.deposit);
    std::vector<int> terms = command.terms.empty() ? std::vector<int>{12, 24, 36} : command.terms;
    const int longest = *std::max_element(terms.begin(), terms.end());
    const rtl::Ymd horizon = !command.horizon.empty()  ? ParseDate(command.horizon)
                             : command.monthly.empty() ? calc::MonthsAfter(start, longest)
                                                       : calc::MonthsAfter(start, 24);
    const calc::Ladder ladder =
        command.monthly.empty()
            ? calc::TermLadder(command.amount, terms, start, horizon, tables)
            : calc::MonthlyLadder(command.monthly, command.months, start, horizon, tables);
    Zdyzh::Grid grid(4, static_cast<int>(ladder.calendar.size()) + 1, 0, 1);
    grid.SetRowCells(0, {"日期", "存单", "金额(元)", "事项"});
    nlohmann::ordered_json calendar = nlohmann::ordered_json::array();
    int row = 1;
    for (const calc::LadderEvent& event : ladder.calendar) {
        const std::string date = rtl::IsoDate(rtl::DecodeDate(event.date));
        grid.SetRowCells(row++, {date, "第" + std::to_string(event.certificate) + "张",
                                 event.amount, event.what});
        calendar.push_back({{"date", date},
                            {"certificate", event.certificate},
                            {"amount", event.amount},
                            {"what", event.what}});
    }
    std::string summary =
        "到" + rtl::IsoDate(horizon) + "共计（税后）：" + rtl::FormatMoney(ladder.afterTax) + "元";
    nlohmann::ordered_json json = {{"calendar", std::move(calendar)},
                                   {"totals",
                                    {{"interest", rtl::FormatMoney(ladder.interest)},
                                     {"tax", rtl::FormatMoney(ladder.tax)},
                                     {"afterTax", rtl::FormatMoney(ladder.afterTax)}}}};
    if (!command.monthly.empty() && ladder.recurringAfterTax > 0) {
        summary += "；同额零存整取一年：" + rtl::FormatMoney(ladder.recurringAfterTax) + "元";
        json["recurringAfterTax"] = rtl::FormatMoney(ladder.recurringAfterTax);
    }
    Deliver(out, {grid, summary, false, std::move(json), command.tables.Note()}, command.format);
}

struct PlanCommand {
    std::string amount;
    std::string deposit;
    std::string withdrawal;
    int years = 0;
    int top = 10;
    std::string assume; // DATE:CHANGE
    TableOptions tables;
    std::string format = "text";
    std::string output;
};

CLI::App* AddPlanCommand(CLI::App& app, PlanCommand& plan) {
    CLI::App* command =
        app.add_subcommand("plan", "the best ways to hold an amount to an end date (最佳存款组合)");
    command->add_option("--amount", plan.amount, "amount in yuan, as typed")->required();
    command->add_option("--deposit", plan.deposit, "the first day")->required()->check(RealDay());
    CLI::Option* withdrawal =
        command->add_option("--withdrawal", plan.withdrawal, "the day the money is wanted");
    CLI::Option* years =
        command->add_option("--years", plan.years, "or the years from the first day")
            ->check(CLI::Range(1, 50))
            ->excludes(withdrawal);
    withdrawal->excludes(years);
    command->add_option("--top", plan.top, "how many plans (default 10)")
        ->check(CLI::Range(1, 100));
    command->add_option("--assume", plan.assume,
                        "DATE:CHANGE: every rate moved by CHANGE per cent from DATE on "
                        "(default: the set's last rates stay)");
    AddTableOptions(*command, plan.tables);
    AddFormatOptions(*command, plan.format, plan.output);
    return command;
}

// The plans as a table: one row each, best first, with the longest single term and the
// assumption on the rates to come after it.
void RunPlanCommand(const PlanCommand& plan, Destination& out) {
    if (plan.withdrawal.empty() && plan.years == 0) {
        throw UsageError{"--withdrawal or --years is required"};
    }
    calc::LoadedTables loaded = LoadTables(plan.tables);
    std::string assumption;
    if (!plan.assume.empty()) {
        const std::size_t colon = plan.assume.find(':');
        if (colon == std::string::npos) {
            throw UsageError{"--assume '" + plan.assume + "' is not DATE:CHANGE"};
        }
        const rtl::Ymd from = ParseDate(plan.assume.substr(0, colon));
        const long double change = rtl::StrToFloat(plan.assume.substr(colon + 1));
        loaded.rates = calc::RatesMovedFrom(loaded.rates, from, change);
        assumption = "按" + rtl::IsoDate(from) + "起各档利率" + (change >= 0 ? "+" : "") +
                     rtl::FormatMoney(change) + "、此后不变计算";
    }
    const rtl::Ymd start = ParseDate(plan.deposit);
    const rtl::Ymd end =
        plan.years > 0 ? calc::MonthsAfter(start, 12 * plan.years) : ParseDate(plan.withdrawal);
    calc::Planning planning =
        calc::BestPlans(plan.amount, start, end, plan.top, plan.tables.View(loaded));
    if (!assumption.empty()) {
        planning.assumption = assumption;
    }
    Zdyzh::Grid grid(4, static_cast<int>(planning.plans.size()) + 1, 0, 1);
    grid.SetRowCells(0, {"存法", "税前利息(元)", "利息税(元)", "本息合计（税后）(元)"});
    int row = 1;
    for (const calc::Plan& each : planning.plans) {
        grid.SetRowCells(row++, {each.Name(), rtl::FormatMoney(each.interest),
                                 rtl::FormatMoney(each.tax), rtl::FormatMoney(each.afterTax)});
    }
    std::string note = planning.assumption;
    if (planning.longest) {
        note += "；最长存期" + planning.longest->Name() + "：" +
                rtl::FormatMoney(planning.longest->afterTax) + "元";
    }
    if (!plan.tables.Note().empty()) {
        note += "\n" + plan.tables.Note();
    }
    Deliver(out, {grid, std::nullopt, false, PlanningJson(planning, plan.tables.conventions), note},
            plan.format);
}

struct LedgerCommand {
    std::string file;
    TableOptions tables;
    std::string format = "text";
    std::string output;
};

// The ledger is loaded as the window loads its template, with at least its 22 rows.
void RunLedgerCommand(const LedgerCommand& options, Destination& out) {
    const calc::LoadedTables loaded = LoadTables(options.tables);
    Zdyzh::Grid grid = calc::TermResultGrid();
    InFile(options.file, [&] {
        const InputTable input(options.file);
        Zdyzh::LoadRateTableFile(input.Path(), grid);
    });
    grid.SetRowCount(std::max(grid.RowCount(), 22));
    const calc::LedgerResult ledger = calc::WorkOutLedger(grid, options.tables.View(loaded));
    if (ledger.outcome == calc::LedgerOutcome::FirstEntryMissing) {
        throw CalculationFailed{calc::kFillInLedger};
    }
    Printed printed{grid, std::nullopt, false, LedgerJson(options.tables.conventions),
                    options.tables.Note()};
    printed.streamed = LedgerEntriesJson(ledger);
    Deliver(out, printed, options.format);
}

struct GridCommand {
    std::string file;
    std::string layout;
    std::string encoding;
    std::string format = "text";
    std::string output;
};

// Any table file through the table reader, by its extension or the layout named, as a new grid
// reads it; rows are written as they are read.
void RunGridCommand(const GridCommand& options, Destination& out) {
    const Format format = FormatNamed(options.format);
    InFile(options.file, [&] {
        // CSV and JSON read standard input once, as it comes; text reads its table twice.
        const std::optional<rtl::Encoding> encoding = EncodingNamed(options.encoding);
        if (options.file == "-" && format != Format::Text) {
            PrintTableFile(out, options.file, format, options.layout, encoding);
            return;
        }
        const InputTable input(options.file, !Zdyzh::ReadsAsDbf(options.file, options.layout));
        PrintTableFile(out, input.Path(), format, options.layout, encoding);
    });
}

struct BatchCommand {
    std::string file;
    int jobs = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    bool noHeader = false;
    TableOptions tables;
    std::string format = "csv";
    std::string output;
    std::string encoding;
    std::string insured;
};

CLI::App* AddBatchCommand(CLI::App& app, BatchCommand& batch) {
    CLI::App* command =
        app.add_subcommand("batch", "a book of deposits in a CSV file, each row priced");
    command
        ->add_option("FILE", batch.file,
                     "CSV with a header row: product, its options by name, any other columns; - "
                     "reads standard input")
        ->required();
    command->add_option("--jobs", batch.jobs, "worker threads (default: one a core)")
        ->check(CLI::Range(1, 256));
    command->add_flag("--no-header", batch.noHeader,
                      "leave out the header row (a shard after the first)");
    AddTableOptions(*command, batch.tables);
    command->add_option("--format", batch.format, "csv, json (JSON Lines) or text")
        ->check(CLI::IsMember({"text", "csv", "json"}));
    AddOutputOption(*command, batch.output);
    AddEncodingOption(*command, batch.encoding);
    command->add_option("--insured", batch.insured,
                        "also write FILE: each bank's and depositor's deposits, their principal "
                        "and interest, and what lies above the deposit-insurance limit (CSV; the "
                        "book needs a bank column)");
    return command;
}

// Every row priced with tables loaded once; true when any row failed. The summary goes to
// standard error, with a progress line while a long batch runs on a terminal.
bool RunBatchCommand(const BatchCommand& batch, Destination& out, std::ostream& err,
                     bool errIsStandardError) {
    const calc::LoadedTables loaded = LoadTables(batch.tables);
    const BatchSettings settings{batch.file,
                                 FormatNamed(batch.format),
                                 batch.jobs,
                                 !batch.noHeader,
                                 errIsStandardError && ::isatty(STDERR_FILENO) == 1,
                                 EncodingNamed(batch.encoding)};
    const BatchCount count = RunBatch(settings, batch.tables.View(loaded), out, err);
    if (!batch.insured.empty()) {
        if (!count.bankColumn) {
            throw CalculationFailed{"--insured：账本的表头没有bank列，无法按银行汇总存款保险"};
        }
        Destination insured(std::cout, batch.insured);
        insured.Write(InsuredCsv(count));
        insured.Commit();
    }
    err << "已处理" << count.rows << "行，出错" << count.failed << "行\n";
    return count.failed > 0;
}

// A bundled data file, found as the window finds it; a missing one names the places looked in.
std::string BundledFile(const char* name, const frontend::DataFiles& files) {
    const std::string path = files.ProgramFile(name);
    if (!std::filesystem::exists(path)) {
        throw CalculationFailed{files.NotFound(name)};
    }
    return path;
}

void DefaultTables(TableOptions& tables, const std::string& programDir) {
    const frontend::DataFiles files(programDir);
    calc::Conventions& conventions = tables.conventions;
    conventions.SetRulesKey(tables.rules);
    conventions.SetRateSetKey(tables.rates.empty() ? tables.rateSet : "file");
    if (conventions.rateSet == calc::RateSet::File) {
        conventions.rateFile = tables.rates;
    } else {
        tables.rates = BundledFile(calc::InfoOf(conventions.rateSet).rateFile, files);
        tables.productRates = BundledFile(calc::InfoOf(conventions.rateSet).productRateFile, files);
        if (frontend::DataFiles::FromUsersFolder()) {
            conventions.bundledFrom = tables.rates;
        }
    }
    if (tables.tax.empty()) {
        tables.tax = BundledFile(calc::kTaxFile, files);
    }
    // Without it every bond's coupon is asked for.
    if (const std::string issues = files.ProgramFile(calc::kBondIssueFile);
        std::filesystem::exists(issues)) {
        tables.bondIssues = issues;
    }
}

// A subcommand as parsed: where its tables and its output are named, and how it runs.
struct Subcommand {
    CLI::App* command;
    TableOptions* tables; // none for grid
    const std::string* output;
    const std::string* input; // the table file it reads, if any
    std::function<void(Destination&)> run;
};

// Help and version text, checked like any output: a full device is a failure.
int WriteOrFail(std::ostream& out, std::ostream& err, const std::string& text) {
    if (!(out << text).flush()) {
        err << "无法写入标准输出\n";
        return 1;
    }
    return 0;
}

} // namespace

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const std::string& programDir) {
    CLI::App app("Interest on renminbi savings deposits", "vantel-cli");
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("vantel-cli ") + VANTEL_VERSION);
    // Read only when the help is shown: how current the bundled rates and bond issues are.
    app.footer([&programDir] {
        return "\n" + frontend::BundledTablesKnownTo(frontend::DataFiles(programDir)) + "\n";
    });

    // Each product of the catalogue is a subcommand: the schedules first, then the comparison,
    // the ledger, the batch and the table converter.
    ProductCommands products;
    AddProductCommands(app, products);
    std::vector<Subcommand> subcommands;
    for (const ProductCommand& entry : products.entries) {
        subcommands.push_back({entry.command, &entry.options->tables, &entry.options->output,
                               nullptr, [&entry](Destination& destination) {
                                   RunProductCommand(*entry.options, entry.Chosen(), destination);
                               }});
    }

    CommandOptions compare;
    subcommands.push_back(
        {AddFieldsCommand(app, "compare", "every choice side by side, best first",
                          calc::kCompareFields, false, compare),
         &compare.tables, &compare.output, nullptr,
         [&compare](Destination& destination) { RunCompareCommand(compare, destination); }});

    ProductCommands solved;
    AddSolveCommands(app, solved);
    for (const ProductCommand& entry : solved.entries) {
        subcommands.push_back(
            {entry.command, &entry.options->tables, &entry.options->output, nullptr,
             [&entry](Destination& destination) { RunSolveCommand(entry, destination); }});
    }

    LadderCommand ladder;
    subcommands.push_back(
        {AddLadderCommand(app, ladder), &ladder.tables, &ladder.output, nullptr,
         [&ladder](Destination& destination) { RunLadderCommand(ladder, destination); }});

    BreakevenCommand breakeven;
    subcommands.push_back(
        {AddBreakevenCommand(app, breakeven), &breakeven.tables, &breakeven.output, nullptr,
         [&breakeven](Destination& destination) { RunBreakevenCommand(breakeven, destination); }});

    PlanCommand plan;
    subcommands.push_back(
        {AddPlanCommand(app, plan), &plan.tables, &plan.output, nullptr,
         [&plan](Destination& destination) { RunPlanCommand(plan, destination); }});

    std::list<LedgerCommand> ledgers;
    for (const calc::Product& product : calc::Catalogue()) {
        if (product.input != calc::InputKind::Ledger) {
            continue;
        }
        LedgerCommand& ledger = ledgers.emplace_back();
        CLI::App* command = app.add_subcommand(product.command, product.description);
        command->add_option("FILE", ledger.file, "ledger in the template's table form")->required();
        AddTableOptions(*command, ledger.tables);
        AddFormatOptions(*command, ledger.format, ledger.output);
        subcommands.push_back(
            {command, &ledger.tables, &ledger.output, &ledger.file,
             [&ledger](Destination& destination) { RunLedgerCommand(ledger, destination); }});
    }

    BatchCommand batch;
    CLI::App* batchCommand = AddBatchCommand(app, batch);
    bool batchRowsFailed = false;
    subcommands.push_back(
        {batchCommand, &batch.tables, &batch.output, &batch.file, [&](Destination& destination) {
             batchRowsFailed = RunBatchCommand(batch, destination, err, &err == &std::cerr);
         }});

    GridCommand grid;
    CLI::App* gridCommand = app.add_subcommand("grid", "any table file loaded and printed");
    gridCommand
        ->add_option("FILE", grid.file,
                     "table file: .dhf, .txt, .sdf, .csv, .dbf ...; - reads "
                     "standard input")
        ->required();
    gridCommand
        ->add_option("--layout", grid.layout,
                     "dhf, txt, tab, sdf, commatext, dbf or csv (RFC 4180), in place of the "
                     "extension")
        ->check(CLI::IsMember({"dhf", "txt", "tab", "sdf", "commatext", "dbf", "csv"}));
    AddFormatOptions(*gridCommand, grid.format, grid.output);
    AddEncodingOption(*gridCommand, grid.encoding);
    subcommands.push_back(
        {gridCommand, nullptr, &grid.output, &grid.file,
         [&grid](Destination& destination) { RunGridCommand(grid, destination); }});

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return WriteOrFail(out, err, app.help());
    } catch (const CLI::CallForVersion&) {
        return WriteOrFail(out, err, std::string("vantel-cli ") + VANTEL_VERSION + "\n");
    } catch (const CLI::ParseError& error) {
        err << error.what() << '\n' << "Run with --help for more information.\n";
        return 2;
    }
    const auto pdfWithoutFile = [](const auto& options) {
        return options.format == "pdf" && (options.output.empty() || options.output == "-");
    };
    if (std::any_of(products.options.begin(), products.options.end(), pdfWithoutFile)) {
        err << "--output is required with --format pdf\n";
        return 2;
    }

    try {
        for (const Subcommand& subcommand : subcommands) {
            if (!subcommand.command->parsed()) {
                continue;
            }
            if (subcommand.tables) {
                DefaultTables(*subcommand.tables, programDir);
            }
            Destination destination(out, *subcommand.output);
            if (subcommand.input) {
                destination.RefuseInput(*subcommand.input);
            }
            subcommand.run(destination);
            destination.Commit();
        }
    } catch (const CalculationFailed& failure) {
        err << failure.message << '\n';
        return 1;
    } catch (const UsageError& usage) {
        err << usage.message << '\n' << "Run with --help for more information.\n";
        return 2;
    } catch (const BookCutShort& cut) {
        err << cut.what() << '\n';
        return 3;
    } catch (const std::bad_alloc&) {
        err << "内存不足：请给程序更多内存，或用--jobs少开工作线程\n";
        return 1;
    } catch (const std::exception& error) {
        err << error.what() << '\n';
        return 1;
    }
    return batchRowsFailed ? 1 : 0;
}

} // namespace cli
