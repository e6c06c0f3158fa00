/*
 * Turns a command line into one run of the program and an exit code. RunCommandLine registers each
 * subcommand with the structure its options are parsed into, parses the line, fills in the paths
 * of the data files, then runs the subcommand that was parsed against a Destination, which is
 * committed only if the run returns. The run functions share a path: load the tables, work the
 * figures out through calc, then hand a grid, a note and JSON to Deliver or a printer. CLI11 and
 * the stored callbacks refer to the option structures by address, so these must stay in place from
 * registration until the run ends.
 */
#include "cli/Commands.h"

#include "Zdyzh/Zdyzh.h"
#include "calc/Catalogue.h"
#include "calc/Compare.h"
#include "calc/Demand.h"
#include "calc/InputLines.h"
#include "calc/Insurance.h"
#include "calc/ScheduleDates.h"
#include "calc/ScheduleGrid.h"
#include "calc/Solve.h"
#include "cli/Batch.h"
#include "cli/CommandParts.h"
#include "cli/Destination.h"
#include "cli/InputTable.h"
#include "cli/Output.h"
#include "cli/PageLibrary.h"
#include "cli/PlanningCommands.h"
#include "cli/ProductOptions.h"
#include "cli/ProductRows.h"
#include "cli/RatesCommand.h"
#include "cli/TableOutput.h"
#include "cli/TypedJson.h"
#include "frontend/DataFiles.h"
#include "frontend/OwnRateFile.h"
#include "frontend/RateFile.h"
#include "rtl/convert.h"
#include "rtl/dates.h"
#include "rtl/money.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <list>
#include <ostream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace cli {

namespace {

// A product command's options: the fields', the tables' and the output's.
struct CommandOptions {
    // Compared with Product::kind in Chosen; it stays empty for a command whose products have no
    // kinds, as --kind is then not offered.
    std::string kind; // of products that share the command
    // solve: the total after tax to reach, or the interest a rate must give
    std::string target;
    std::string interest;
    ProductOptions fields;
    TableOptions tables;
    // Kept as the word typed, since "pdf" takes a path of its own in RunProductCommand and is
    // looked for by name before anything runs.
    std::string format = "text";
    std::string output;
};

// Registers a command over a set of fields and returns it with or without its options, so that
// callers may add more to it. The options are bound to the caller's structure and written during
// the parse, so it must outlive the parse at the same address.
CLI::App* AddFieldsCommand(CLI::App& app, const CommandWords& words, const char* name,
                           const char* description, std::span<const calc::FieldUse> fields,
                           bool printable, CommandOptions& options,
                           const std::vector<std::string>& kinds = {}) {
    CLI::App* command = app.add_subcommand(name, description);
    // A command the line does not name still has to exist, for the help and for the parsed() test
    // later on, but it can do without its options.
    if (!words.NeedsOptions(name)) {
        return command;
    }
    // Required and limited to the listed kinds, which is what lets Chosen take its search result
    // without testing for a miss.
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

// Prices one product and delivers its schedule. The steps depend on each other: the inputs are
// checked before the tables are loaded, and the note and the JSON are drawn from the finished
// outcome.
void RunProductCommand(const CommandOptions& options, const calc::Product& product,
                       Destination& out) {
    const calc::Inputs inputs = CheckedInputs(options.fields, product);
    const calc::LoadedTables loaded = LoadTables(options.tables);
    // A lump sum's rows go into the window's result grid as they come; a savings product's
    // schedule is laid out whole.
    Zdyzh::Grid grid = calc::TermResultGrid();
    // The writer is given the grid before pricing and passed into it as the place for the rows, so
    // the grid must be set up first and must stay alive through the call.
    calc::ScheduleGridWriter writer(grid);
    const calc::TermOutcome outcome =
        ProductOutcome(product, inputs, options.tables.View(loaded), writer);
    // Without a schedule of the product's own, the grid handed to the writer is replaced by one
    // laid out from the outcome.
    if (!product.schedule) {
        grid = calc::ScheduleGrid(outcome);
    }
    // The printed page is made from the inputs, the outcome and the conventions, not from the
    // grid, so it leaves here before the note and the JSON are built.
    if (options.format == "pdf") {
        out.Write(PageWriters().schedulePdf(inputs, outcome, options.tables.conventions));
        return;
    }
    // With the withdrawal before the deposit the total's end date is not consulted; the empty text
    // then keeps the date out of both the note and the JSON.
    const std::string knownTo =
        outcome.withdrawalBeforeDeposit
            ? ""
            : calc::RatesKnownTo(loaded.rates, rtl::DecodeDate(outcome.Total().end));
    std::string note = options.tables.Note(knownTo);
    // The insurance line goes above the tables' note. The line break is added only when there is
    // such a note, so the text never ends in an empty line.
    if (const std::optional<calc::InsuranceNote> insured = calc::InsuranceOf(outcome)) {
        note = "存款保险：" + calc::InsuranceText(*insured) + (note.empty() ? "" : "\n" + note);
    }
    nlohmann::ordered_json json = ScheduleJson(inputs, outcome, options.tables.conventions);
    // The key is left out rather than written empty, so a reader of the JSON can take its presence
    // to mean that the figures run past the last known rates.
    if (!knownTo.empty()) {
        json["ratesUntil"] = knownTo;
    }
    Deliver(out, {grid, outcome.Summary(), false, std::move(json), note}, options.format);
}

// Every choice for the amount and dates, best first.
void RunCompareCommand(const CommandOptions& options, Destination& out) {
    const calc::LoadedTables loaded = LoadTables(options.tables);
    const calc::Inputs inputs = InputsOf(options.fields);
    // value() needs a withdrawal date to be present: the comparison has no term to fall back on.
    const calc::Comparison comparison = calc::CompareChoices(
        inputs.amount, inputs.deposit, inputs.withdrawal.value(), options.tables.View(loaded));
    // Checked before the grid is filled, so an impossible pair of dates ends as a failure with a
    // message and no table.
    if (comparison.withdrawalBeforeDeposit) {
        throw CalculationFailed{calc::kWithdrawalBeforeDeposit};
    }
    Zdyzh::Grid grid(4, 1, 0, 1);
    calc::WriteComparison(comparison, grid);
    const std::string leftOut = calc::LeftOutNote(comparison);
    const std::string knownTo = calc::RatesKnownTo(loaded.rates, inputs.withdrawal.value());
    nlohmann::ordered_json json = ComparisonJson(inputs, comparison, options.tables.conventions);
    if (!knownTo.empty()) {
        json["ratesUntil"] = knownTo;
    }
    // The summary is given only when something was left out; otherwise it is nullopt, not an empty
    // line.
    Deliver(out,
            {grid, leftOut.empty() ? std::nullopt : std::optional(leftOut), false, std::move(json),
             options.tables.Note(knownTo)},
            options.format);
}

// The products' subcommands: one for each product, or one for the kinds that share a command
// (--kind picks the product), taking every field of any of them.
struct ProductCommand {
    // Null while the entry is being built; AddProductCommands sets it once the options have been
    // registered from the entry's fields.
    CLI::App* command;
    std::vector<const calc::Product*> products;
    // The entry's own copies, so that solve can relax what is required here without touching the
    // catalogue's products.
    std::vector<calc::FieldUse> fields;
    // Points into ProductCommands::options, which owns the structure.
    CommandOptions* options;

    // The product the options name; a field given that it does not take is a usage error.
    const calc::Product& Chosen() const {
        // A product without a kind matches at once; otherwise the kind's text must equal --kind. A
        // match exists after a successful parse, because --kind is required as soon as one product
        // of the group has a kind and accepts just the group's kinds.
        const auto chosen = std::find_if(products.begin(), products.end(), [&](const auto* p) {
            return !p->kind || options->kind == p->kind;
        });
        // The command offers the fields of the whole group, so the parser cannot refuse one that
        // belongs to a sibling kind. The option's count is tested rather than its value, so a
        // field given with its default value is refused too.
        for (const calc::FieldUse& use : fields) {
            if (!(*chosen)->Takes(use.field) && command->count(OptionName(use.field)) > 0) {
                throw UsageError{NotTakenByKind(use.field, options->kind)};
            }
        }
        return **chosen;
    }
};

// Lists, because growing them leaves earlier elements where they are: CLI11 holds references to
// the options, and the entries and callbacks hold addresses into both. A vector would move its
// elements as it grew and leave those dangling.
struct ProductCommands {
    std::list<CommandOptions> options;
    std::list<ProductCommand> entries;
};

// Every field any of the products takes, in the order of the fields.
std::vector<calc::FieldUse> FieldsOfAny(const std::vector<const calc::Product*>& products) {
    std::vector<calc::FieldUse> fields;
    for (const calc::FieldInfo& info : calc::AllFields()) {
        for (const calc::Product* product : products) {
            // The first product that takes the field supplies its FieldUse, including whether it
            // is required, and the break keeps the field from being registered twice, which CLI11
            // would reject.
            if (const calc::FieldUse* use = product->Use(info.field)) {
                fields.push_back(*use);
                break;
            }
        }
    }
    return fields;
}

// solve: the amount is what is sought, or given with the interest.
void AddProductCommands(CLI::App& app, const CommandWords& words, ProductCommands& products,
                        bool amountSought = false) {
    // Products are gathered by the text of their command, groups standing in the order each
    // command first appears: commands a, b, a give the groups {a, a} and {b}. Registering per
    // product instead would add the same subcommand twice.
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
        // The group's first product speaks for the whole command: its name, its description and
        // whether it can be printed.
        const calc::Product& first = *group.front();
        std::vector<std::string> kinds;
        for (const calc::Product* product : group) {
            if (product->kind) {
                kinds.emplace_back(product->kind);
            }
        }
        // The options come first, since the entry stores their address.
        CommandOptions& options = products.options.emplace_back();
        ProductCommand& entry = products.entries.emplace_back(
            ProductCommand{nullptr, group, FieldsOfAny(group), &options});
        // solve seeks the amount, or the term held to its maturity.
        for (calc::FieldUse& use : entry.fields) {
            // Relaxed for the parser alone, as it cannot know yet which figure is sought.
            // RunSolveCommand goes back to the product's own fields and asks for those that are
            // still needed.
            if (amountSought &&
                (use.field == calc::Field::Amount || use.field == calc::Field::Monthly ||
                 use.field == calc::Field::Term || use.field == calc::Field::Withdrawal)) {
                use.required = false;
            }
        }
        // Every answer of solve has its page.
        entry.command = AddFieldsCommand(app, words, first.command, first.description, entry.fields,
                                         first.printable || amountSought, options, kinds);
    }
}

// solve PRODUCT: the product's command with --target or --interest.
void AddSolveCommands(CLI::App& app, const CommandWords& words, ProductCommands& products) {
    CLI::App* solve = app.add_subcommand(
        "solve", "the amount that reaches a target, or the rate a printed interest implies");
    // Exactly one product must follow solve. The products hang below solve, not the app, so their
    // names do not clash with the plain product commands.
    solve->require_subcommand(1);
    AddProductCommands(*solve, words, products, true);
    for (ProductCommand& entry : products.entries) {
        CLI::Option* target = entry.command->add_option("--target", entry.options->target,
                                                        "the total after tax to reach, in yuan");
        CLI::Option* interest = entry.command->add_option(
            "--interest", entry.options->interest,
            "the interest before tax printed, in yuan: the rate that gives it");
        // Giving both is refused during the parse. Giving neither gets through and is refused in
        // RunSolveCommand.
        target->excludes(interest);
        interest->excludes(target);
    }
}

// What was sought, as a two-column table: the amount (or monthly amount) or the rate.
void RunSolveCommand(const ProductCommand& entry, Destination& out) {
    const CommandOptions& options = *entry.options;
    const calc::Product& product = entry.Chosen();
    // Equal when both are empty, the parser having already refused both together. An option given
    // with an empty text counts as not given.
    if (options.target.empty() == options.interest.empty()) {
        throw UsageError{"--target or --interest is required"};
    }
    const calc::LoadedTables loaded = LoadTables(options.tables);
    const calc::Tables tables = options.tables.View(loaded);
    const calc::Field amountField = product.AmountField();
    // Starts as the inputs typed; each branch below writes its finding into it, so that the final
    // pricing sees a complete deposit.
    calc::Inputs solved = InputsOf(options.fields);
    const auto given = [&entry](calc::Field field) {
        return entry.command->count(OptionName(field)) > 0;
    };
    // A term can be sought only where the product takes one. For a product without a term,
    // --target with an amount still goes to the amount branch.
    const bool termSought = !options.target.empty() && given(amountField) &&
                            product.Takes(calc::Field::Term) && !given(calc::Field::Term);
    // Makes up for the requirements relaxed at registration. The amount is passed over, being
    // either sought or checked in the --interest branch. Term and withdrawal are excused only when
    // the term is sought: with --target and no amount, a product that requires a term still gets
    // "is required" here.
    for (const calc::FieldUse& use : product.fields) {
        if (use.required && !given(use.field) && use.field != amountField &&
            !(termSought &&
              (use.field == calc::Field::Term || use.field == calc::Field::Withdrawal))) {
            throw UsageError{OptionName(use.field) + " is required"};
        }
    }
    std::string label;
    std::string value;
    nlohmann::ordered_json found;
    if (termSought) {
        const std::optional<int> term =
            calc::TermReaching(product, solved, rtl::StrToFloat(options.target), tables);
        if (!term) {
            throw CalculationFailed{"没有存期能使本息合计（税后）达到" + options.target + "元"};
        }
        label = "存期";
        value = calc::OfferName(product.Offers(calc::Field::Term), *term);
        found = {{"term", *term}, {"termName", value}};
        // The withdrawal is set to the maturity of the term found, counted from the deposit's
        // start, because the pricing below needs a date and none had to be given.
        solved.termMonths = *term;
        solved.withdrawal =
            rtl::DecodeDate(calc::MaturityAfter(calc::DepositStart(solved.deposit), *term));
    } else if (!options.target.empty()) {
        const std::optional<std::string> amount =
            calc::AmountReaching(product, solved, rtl::StrToFloat(options.target), tables);
        if (!amount) {
            throw CalculationFailed{calc::NoAmountReaches(options.target)};
        }
        // Labelled as the product names its own amount field, so a monthly product shows its
        // monthly amount.
        label = product.Use(amountField)->PageLabel();
        value = *amount;
        found = {{calc::InfoOf(amountField).key, value}};
        // The same text goes into the table, the JSON and the inputs, so the page prices exactly
        // the amount that is reported.
        solved.amount = *amount;
    } else {
        // With --interest the amount is a known quantity, and the loop above let its absence pass.
        if (options.fields.amount.empty()) {
            throw UsageError{OptionName(amountField) + " is required with --interest"};
        }
        const std::optional<long double> rate =
            calc::RateGiving(product, solved, options.interest, tables);
        if (!rate) {
            throw CalculationFailed{"没有利率（0.01%至100%）能得出利息" + options.interest + "元"};
        }
        label = "年利率（%）";
        // Only the shown figure is formatted; the inputs below keep the rate as it was found, so
        // the total is not worked out from a rounded rate.
        value = rtl::FormatMoney(*rate);
        found = {{"rate", value}};
        solved.rate = *rate;
    }
    // One row of two cells. For text, CSV and JSON this is the table itself; the head goes along
    // for the printed page.
    Zdyzh::Grid grid(2, 1, 0, 0);
    grid.SetRowCells(0, {label, value});
    // The page shows the deposit as solved: its inputs with the figure found, and its total.
    AnswerHead head{std::string(product.name) + "倒算",
                    {{options.target.empty() ? "利息（元）" : "本息合计（税后）目标（元）",
                      options.target.empty() ? options.interest : options.target}}};
    // Priced once more for the outcome alone: the input lines and the summary need it, while the
    // rows of the schedule are not wanted.
    calc::NoSink none;
    const calc::TermOutcome outcome = product.Price(solved, tables, none);
    for (const calc::InputLine& line : calc::InputLines(product, solved, outcome)) {
        head.inputs.push_back({line.label, line.value});
    }
    head.summary = outcome.Summary();
    Deliver(out, {grid, std::nullopt, false, {{"solved", std::move(found)}}, options.tables.Note()},
            options.format, head, options.tables.conventions);
}

struct LedgerCommand {
    std::string file;
    TableOptions tables;
    std::string format = "text";
    std::string output;
};

// The ledger is read as the window reads its template, with at least its 22 rows, and worked out
// a line at a time as it is read.
void RunLedgerCommand(const LedgerCommand& options, Destination& out) {
    const calc::LoadedTables loaded = LoadTables(options.tables);
    // Built inside the callback but kept out here, because the path it gives is used again for
    // printing after InFile has returned.
    std::optional<InputTable> input;
    const bool settles = InFile(options.file, [&] {
        input.emplace(options.file);
        return LedgerSettles(input->Path());
    });
    PrintLedgerFile(out, input->Path(), settles, options.tables.View(loaded),
                    {FormatNamed(options.format), options.tables.Note(),
                     LedgerJson(options.tables.conventions)});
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
        // Standard input cannot be read a second time, so this direct path is open just to the
        // formats that need one pass; text from "-" goes through InputTable below.
        if (options.file == "-" && format != Format::Text) {
            PrintTableFile(out, options.file, format, options.layout, encoding);
            return;
        }
        // Whether the file counts as DBF is judged from the layout as well as the extension, so
        // the decision agrees with how the table is then read.
        const InputTable input(options.file, !Zdyzh::ReadsAsDbf(options.file, options.layout));
        PrintTableFile(out, input.Path(), format, options.layout, encoding);
    });
}

struct BatchCommand {
    std::string file;
    // hardware_concurrency may return 0 when the number is not known, and the maximum turns that
    // into one worker: 0 gives 1, 8 gives 8.
    int jobs = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    bool noHeader = false;
    TableOptions tables;
    std::string format = "csv";
    std::string output;
    std::string encoding;
    std::string insured;
};

// Registers batch. Its format option is added here and not through AddFormatOptions, since the
// default is csv and the help describes JSON Lines.
CLI::App* AddBatchCommand(CLI::App& app, const CommandWords& words, BatchCommand& batch) {
    CLI::App* command =
        app.add_subcommand("batch", "a book of deposits in a CSV file, each row priced");
    if (!words.NeedsOptions("batch")) {
        return command;
    }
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
    // The values follow the order of BatchSettings' members, so a member added or moved there must
    // be matched here. --no-header is turned round into header. isatty tests the process's
    // descriptor and not the stream, hence the extra condition that err really is standard error.
    const BatchSettings settings{batch.file,
                                 FormatNamed(batch.format),
                                 batch.jobs,
                                 !batch.noHeader,
                                 errIsStandardError && ::isatty(STDERR_FILENO) == 1,
                                 EncodingNamed(batch.encoding)};
    const BatchCount count = RunBatch(settings, batch.tables.View(loaded), out, err);
    if (!batch.insured.empty()) {
        // Whether the book has a bank column is known only once RunBatch has read the header, so
        // this test cannot come before the run. Throwing here keeps the caller from reaching the
        // main output's Commit.
        if (!count.bankColumn) {
            throw CalculationFailed{"--insured：账本的表头没有bank列，无法按银行汇总存款保险"};
        }
        // A second destination with a commit of its own, finished before the main output is
        // committed by the caller.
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

// The saver's own rows for a bundled set, counted in the conventions where they can be merged;
// a file that breaks a rule is refused by name and the set stays as bundled.
void CountOwnRates(TableOptions& tables, std::ostream& err) {
    // Runs after DefaultTables has settled the paths, as it loads the set to merge against. That
    // set is dropped on return; what carries over to the command is what the merge leaves in the
    // conventions.
    calc::Conventions& conventions = tables.conventions;
    const std::string file = frontend::OwnRatesFile(conventions);
    // The overload with an error code reports a path that cannot be examined as not existing,
    // where the other would throw and stop the command over an optional file.
    std::error_code missing;
    if (file.empty() || !std::filesystem::exists(file, missing)) {
        return;
    }
    std::optional<calc::LoadedTables> set;
    try {
        set = LoadTables(tables);
    } catch (...) {
        return; // the command's own loading reports what is wrong with the set's files
    }
    // A set without product rates passes null rather than an empty table.
    const std::string refused = frontend::MergeOwnRatesFile(
        conventions, set->rates, set->productRates ? &*set->productRates : nullptr);
    if (!refused.empty()) {
        err << refused << '\n';
    }
}

// Settles which files the command will load and records the choice in the conventions. There are
// three cases: a rate file named by path, one of the saver's own sets, or a bundled set. Paths the
// user gave for the tax and the price rises are kept.
void DefaultTables(TableOptions& tables, const std::string& programDir, std::ostream& err) {
    const frontend::DataFiles files(programDir);
    calc::Conventions& conventions = tables.conventions;
    conventions.SetRulesKey(tables.rules);
    // Must be read before the branches below, which fill tables.rates themselves: afterwards a
    // bundled set would look like a file named by the user.
    conventions.SetRateSetKey(tables.rates.empty() ? tables.rateSet : "file");
    if (conventions.rateSet == calc::RateSet::File) {
        conventions.rateFile = tables.rates;
    } else if (!calc::IsBundledKey(tables.rateSet)) {
        // --rate-set took it as one of the saver's own sets.
        conventions.rateSet = calc::RateSet::Own;
        conventions.ownSet = tables.rateSet;
        // These two paths are not tested for existence here, unlike the bundled ones, so a set
        // that cannot be read shows up when the tables are loaded.
        tables.rates = files.RateFile(conventions);
        tables.productRates = files.ProductRateFile(conventions);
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
    // Without it no real return is shown.
    if (const std::string cpi = files.ProgramFile(calc::kCpiFile);
        tables.cpi.empty() && std::filesystem::exists(cpi)) {
        tables.cpi = cpi;
    }
    // Last, because it loads the tables from the paths chosen above.
    CountOwnRates(tables, err);
}

// A subcommand as parsed: where its tables and its output are named, and how it runs.
struct Subcommand {
    // The pointers lead into option structures that are locals of RunCommandLine, and are read
    // after the parse has filled them. Storing addresses and not values is what lets the list be
    // built before the parse.
    CLI::App* command;
    TableOptions* tables; // none for grid
    const std::string* output;
    // Passed to Destination::RefuseInput before the run; null where the command reads no table
    // file.
    const std::string* input; // the table file it reads, if any
    std::function<void(Destination&)> run;
    const std::string* format = nullptr; // where it may be pdf, which needs --output
};

// Help and version text, checked like any output: a full device is a failure.
int WriteOrFail(std::ostream& out, std::ostream& err, const std::string& text) {
    // Flushing makes a buffered write fail now, while the exit code can still tell of it.
    if (!(out << text).flush()) {
        err << "无法写入标准输出\n";
        return 1;
    }
    return 0;
}

// grid's file and how it is read and written.
void AddGridOptions(CLI::App& command, GridCommand& grid) {
    command
        .add_option("FILE", grid.file,
                    "table file: .dhf, .txt, .sdf, .csv, .dbf ...; - reads "
                    "standard input")
        ->required();
    command
        .add_option("--layout", grid.layout,
                    "dhf, txt, tab, sdf, commatext, dbf or csv (RFC 4180), in place of the "
                    "extension")
        ->check(CLI::IsMember({"dhf", "txt", "tab", "sdf", "commatext", "dbf", "csv"}));
    AddFormatOptions(command, grid.format, grid.output);
    AddEncodingOption(command, grid.encoding);
}

} // namespace

// Works in a fixed order: register the commands, parse, check the pdf rule, then run. Returns 0
// when the output is complete, 1 for a failed calculation, write or batch row, 2 for a mistake in
// the command line, and 3 when a book broke off after its header.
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
    // Looks at the raw arguments ahead of the parse, since each registration below asks it whether
    // the command needs its options.
    const CommandWords words(argc, argv);
    AddProductCommands(app, words, products);
    std::vector<Subcommand> subcommands;
    // The callback captures a reference to the list's element, not to the loop's variable, so it
    // stays valid after the loop. Chosen runs inside the callback because --kind is unknown until
    // the line is parsed.
    for (const ProductCommand& entry : products.entries) {
        subcommands.push_back({entry.command, &entry.options->tables, &entry.options->output,
                               nullptr,
                               [&entry](Destination& destination) {
                                   RunProductCommand(*entry.options, entry.Chosen(), destination);
                               },
                               &entry.options->format});
    }

    CommandOptions compare;
    CLI::App* compareCommand =
        AddFieldsCommand(app, words, "compare", "every choice side by side, best first",
                         calc::kCompareFields, false, compare);
    // Bound to the same member that DefaultTables fills when it is empty, so a path typed here is
    // left alone.
    compareCommand->add_option("--cpi", compare.tables.cpi,
                               "yearly consumer-price rises, for the real return (default: "
                               "beside the program)");
    subcommands.push_back(
        {compareCommand, &compare.tables, &compare.output, nullptr,
         [&compare](Destination& destination) { RunCompareCommand(compare, destination); }});

    ProductCommands solved;
    AddSolveCommands(app, words, solved);
    for (const ProductCommand& entry : solved.entries) {
        subcommands.push_back(
            {entry.command, &entry.options->tables, &entry.options->output, nullptr,
             [&entry](Destination& destination) { RunSolveCommand(entry, destination); },
             &entry.options->format});
    }

    // Declared at function level, like the other command structures, because its callback is not
    // called until after the parse.
    LadderCommand ladder;
    subcommands.push_back(
        {AddLadderCommand(app, words, ladder), &ladder.tables, &ladder.output, nullptr,
         [&ladder](Destination& destination) { RunLadderCommand(ladder, destination); },
         &ladder.format});

    BreakevenCommand breakeven;
    subcommands.push_back(
        {AddBreakevenCommand(app, words, breakeven), &breakeven.tables, &breakeven.output, nullptr,
         [&breakeven](Destination& destination) { RunBreakevenCommand(breakeven, destination); },
         &breakeven.format});

    PlanCommand plan;
    subcommands.push_back({AddPlanCommand(app, words, plan), &plan.tables, &plan.output, nullptr,
                           [&plan](Destination& destination) { RunPlanCommand(plan, destination); },
                           &plan.format});

    // One structure serves the whole family of rates commands, which can share it because a single
    // one of them runs.
    RatesCommand rates;
    rates.programDir = programDir;
    const RatesCommands ratesCommands = AddRatesCommand(app, words, rates);
    const std::pair<CLI::App*, void (*)(const RatesCommand&, Destination&)> rateRuns[] = {
        {ratesCommands.show, RunRatesShowCommand},
        {ratesCommands.add, RunRatesAddCommand},
        {ratesCommands.remove, RunRatesRemoveCommand},
        {ratesCommands.create, RunRatesNewCommand},
        {ratesCommands.chart, RunRatesChartCommand}};
    for (const auto& [command, run] : rateRuns) {
        // A command that was not registered comes back null and must not enter the list, where
        // parsed() is called through the pointer.
        if (!command) {
            continue;
        }
        // The init-capture copies the function pointer: C++17 does not let a lambda capture a
        // structured binding directly.
        subcommands.push_back(
            {command, &rates.tables, &rates.output, nullptr,
             [&rates, run = run](Destination& destination) { run(rates, destination); }});
    }

    // A list for the same reason as ProductCommands: the options and callbacks keep references to
    // elements while more are added.
    std::list<LedgerCommand> ledgers;
    for (const calc::Product& product : calc::Catalogue()) {
        if (product.input != calc::InputKind::Ledger) {
            continue;
        }
        LedgerCommand& ledger = ledgers.emplace_back();
        CLI::App* command = app.add_subcommand(product.command, product.description);
        // A ledger command the line does not name stays in the help but gets no entry to run, as
        // it could not have been parsed.
        if (!words.NeedsOptions(product.command)) {
            continue;
        }
        command->add_option("FILE", ledger.file, "ledger in the template's table form")->required();
        AddTableOptions(*command, ledger.tables);
        AddFormatOptions(*command, ledger.format, ledger.output);
        subcommands.push_back(
            {command, &ledger.tables, &ledger.output, &ledger.file,
             [&ledger](Destination& destination) { RunLedgerCommand(ledger, destination); }});
    }

    BatchCommand batch;
    CLI::App* batchCommand = AddBatchCommand(app, words, batch);
    // The callbacks return nothing, so the batch reports failed rows through this variable, which
    // is read after the loop.
    bool batchRowsFailed = false;
    subcommands.push_back(
        {batchCommand, &batch.tables, &batch.output, &batch.file, [&](Destination& destination) {
             batchRowsFailed = RunBatchCommand(batch, destination, err, &err == &std::cerr);
         }});

    GridCommand grid;
    CLI::App* gridCommand = app.add_subcommand("grid", "any table file loaded and printed");
    if (words.NeedsOptions("grid")) {
        AddGridOptions(*gridCommand, grid);
    }
    // Without tables the run loop skips DefaultTables, so a table file can be printed even where
    // the rate and tax files are missing.
    subcommands.push_back(
        {gridCommand, nullptr, &grid.output, &grid.file,
         [&grid](Destination& destination) { RunGridCommand(grid, destination); }});
    // Help and version arrive as exceptions derived from ParseError, so their handlers must stand
    // before the general one; after it, --help would end as a usage error with code 2.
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
    // Looks through the whole list without asking which command was parsed: one that was not keeps
    // its default format. A null format marks a command that has no pdf. Tested before the run, so
    // no tables are loaded for a line that cannot succeed.
    const auto pdfWithoutFile = [](const Subcommand& subcommand) {
        return subcommand.format && *subcommand.format == "pdf" &&
               (subcommand.output->empty() || *subcommand.output == "-");
    };
    if (std::any_of(subcommands.begin(), subcommands.end(), pdfWithoutFile)) {
        err << "--output is required with --format pdf\n";
        return 2;
    }

    try {
        for (const Subcommand& subcommand : subcommands) {
            if (!subcommand.command->parsed()) {
                continue;
            }
            if (subcommand.tables) {
                // Has to come before the run, which loads the tables from the paths settled here.
                DefaultTables(*subcommand.tables, programDir, err);
            }
            Destination destination(out, *subcommand.output);
            if (subcommand.input) {
                // The destination learns of the input file before the run can write anything.
                destination.RefuseInput(*subcommand.input);
            }
            subcommand.run(destination);
            // Reached only when the run returned normally; an exception passes it by and ends in
            // one of the handlers below.
            destination.Commit();
        }
    } catch (const CalculationFailed& failure) {
        err << failure.message << '\n';
        return 1;
    } catch (const UsageError& usage) {
        err << usage.message << '\n' << "Run with --help for more information.\n";
        // This handler and the one for bad_alloc must precede std::exception, their common base,
        // or their own messages and codes would be lost. The separate code 3 lets a script tell a
        // book that broke off, with its earlier rows written, from a run that failed outright.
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
    // Failed rows do not stop the batch: its output has been committed by now, and the code alone
    // tells a script to look for errors among the rows.
    return batchRowsFailed ? 1 : 0;
}

} // namespace cli
