/*
 * Declares and runs the deposit calculations breakeven, ladder and plan. For each, an Add function
 * binds the options to the fields of a command struct by reference, so that struct must still
 * exist when the line is parsed and be the one handed to the matching Run function. A Run function
 * loads the tables, calculates on a view of them, and builds the answer in parallel forms: a grid,
 * typed JSON fields, a note and a head that repeats the inputs. Deliver then takes them all, with
 * the chosen format, to the destination.
 */
#include "cli/PlanningCommands.h"

#include "calc/AnswerGrids.h"
#include "calc/Breakeven.h"
#include "calc/Deposit.h"
#include "calc/Ladder.h"
#include "calc/Planner.h"
#include "calc/ScheduleDates.h"
#include "cli/ProductOptions.h"
#include "cli/TypedJson.h"
#include "rtl/convert.h"
#include "rtl/money.h"

#include <algorithm>

namespace cli {

CLI::App* AddBreakevenCommand(CLI::App& app, const CommandWords& words,
                              BreakevenCommand& breakeven) {
    CLI::App* command = app.add_subcommand(
        "breakeven", "keep a time deposit, or break it for a new rate (转存临界点)");
    // When the options are not needed, the subcommand is registered with its name and description
    // only, and nothing is bound to the struct.
    if (!words.NeedsOptions("breakeven")) {
        return command;
    }
    const CLI::Validator day = RealDay();
    // The accepted terms come from calc::kTerms, the same table OfferName later looks the term up
    // in, so a term that passes the check also has a name for the head.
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
    AddScheduleFormatOptions(*command, breakeven.format, breakeven.output);
    return command;
}

namespace {

// Used for both the kept and the broken deposit, so the two JSON objects have the same keys and
// can be compared field by field. The amounts are formatted text, not JSON numbers.
nlohmann::ordered_json PathJson(const calc::BreakevenPath& path) {
    return {{"interest", rtl::FormatMoney(path.interest)},
            {"tax", rtl::FormatMoney(path.tax)},
            {"afterTax", rtl::FormatMoney(path.afterTax)}};
}

} // namespace

void RunBreakevenCommand(const BreakevenCommand& command, Destination& out) {
    const calc::LoadedTables loaded = LoadTables(command.tables);
    // The amount goes in as typed, while the rates and days are converted here; text that will not
    // convert is therefore met before any calculation starts.
    const calc::Breakeven answer = calc::WorthBreaking(
        command.amount, ParseDate(command.deposit), command.term, rtl::StrToFloat(command.rate),
        rtl::StrToFloat(command.newRate), ParseDate(command.on), command.tables.View(loaded));
    const Zdyzh::Grid grid = calc::BreakevenGrid(answer);
    const std::string end = rtl::IsoDate(rtl::DecodeDate(answer.end));
    const std::string verdict = calc::BreakevenVerdict(answer);
    // The note is the verdict with the tables' remark, if there is one, on a line of its own. The
    // head below gets the verdict without that remark.
    std::string note = verdict;
    if (!command.tables.Note().empty()) {
        note += "\n" + command.tables.Note();
    }
    nlohmann::ordered_json json = {{"end", end},
                                   {"daysHeld", answer.daysHeld},
                                   {"criticalDays", rtl::FormatMoney(answer.criticalDays)},
                                   {"keep", PathJson(answer.keep)},
                                   {"break", PathJson(answer.broken)}};
    const AnswerHead head{"转存临界点",
                          {{"存入金额（元）", command.amount},
                           {"存入日期", command.deposit},
                           {"存期", calc::OfferName(calc::kTerms, command.term)},
                           {"年利率（%）", command.rate},
                           {"新年利率（%）", command.newRate},
                           {"转存日期", command.on}},
                          verdict};
    // There is no summary, so printed JSON has no "summary" field; the verdict travels in the note
    // and the head instead.
    Deliver(out, {grid, std::nullopt, false, std::move(json), note}, command.format, head,
            command.tables.conventions);
}

CLI::App* AddLadderCommand(CLI::App& app, const CommandWords& words, LadderCommand& ladder) {
    CLI::App* command = app.add_subcommand(
        "ladder", "a ladder of certificates (阶梯存款法), or one a month (十二存单法)");
    if (!words.NeedsOptions("ladder")) {
        return command;
    }
    std::vector<int> offered;
    for (const calc::Offer& term : calc::kTerms) {
        offered.push_back(term.value);
    }
    // The options form two groups: --terms is accepted only with --amount, --months only with
    // --monthly, and the two amounts shut each other out.
    CLI::Option* amount =
        command->add_option("--amount", ladder.amount, "amount in yuan, split over the terms");
    // The comma splits one argument into several values, and each is checked against the offered
    // terms: 12,24,36 gives three.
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
    AddScheduleFormatOptions(*command, ladder.format, ladder.output);
    return command;
}

void RunLadderCommand(const LadderCommand& command, Destination& out) {
    // Equal emptiness means neither amount was given, or both were; exactly one must be set,
    // because from here on an empty monthly amount alone selects the ladder over the terms. The
    // test comes before the tables are loaded, so a wrong command line is reported first.
    if (command.amount.empty() == command.monthly.empty()) {
        throw UsageError{"--amount or --monthly is required"};
    }
    const calc::LoadedTables loaded = LoadTables(command.tables);
    const calc::Tables tables = command.tables.View(loaded);
    const rtl::Ymd start = ParseDate(command.deposit);
    // The default also guarantees that the list has an element, which the dereferenced maximum
    // below relies on.
    std::vector<int> terms = command.terms.empty() ? std::vector<int>{12, 24, 36} : command.terms;
    const int longest = *std::max_element(terms.begin(), terms.end());
    // A given horizon wins. Otherwise a ladder over 12, 24 and 36 months runs to 36 months after
    // the first day, and monthly certificates run to 24 months after it, whatever the number of
    // deposits.
    const rtl::Ymd horizon = !command.horizon.empty()  ? ParseDate(command.horizon)
                             : command.monthly.empty() ? calc::MonthsAfter(start, longest)
                                                       : calc::MonthsAfter(start, 24);
    const calc::Ladder ladder =
        command.monthly.empty()
            ? calc::TermLadder(command.amount, terms, start, horizon, tables)
            : calc::MonthlyLadder(command.monthly, command.months, start, horizon, tables);
    nlohmann::ordered_json calendar = nlohmann::ordered_json::array();
    for (const calc::LadderEvent& event : ladder.calendar) {
        calendar.push_back({{"date", rtl::IsoDate(rtl::DecodeDate(event.date))},
                            {"certificate", event.certificate},
                            {"amount", event.amount},
                            {"what", event.what}});
    }
    const std::string summary = calc::LadderSummary(ladder, horizon);
    // The calendar is moved into the object, so it must be complete by now. The totals are nested
    // under their own key, apart from the list of events.
    nlohmann::ordered_json json = {{"calendar", std::move(calendar)},
                                   {"totals",
                                    {{"interest", rtl::FormatMoney(ladder.interest)},
                                     {"tax", rtl::FormatMoney(ladder.tax)},
                                     {"afterTax", rtl::FormatMoney(ladder.afterTax)}}}};
    // The key is present only for a positive amount; a reader of the JSON has to allow for its
    // absence.
    if (ladder.recurringAfterTax > 0) {
        json["recurringAfterTax"] = rtl::FormatMoney(ladder.recurringAfterTax);
    }
    // The head repeats only the options of the kind of ladder that was asked for. Terms that were
    // defaulted are listed too, since the names come from the filled-in list rather than from the
    // command.
    std::vector<std::pair<std::string, std::string>> asked;
    if (command.monthly.empty()) {
        std::string names;
        for (const int term : terms) {
            names += std::string(names.empty() ? "" : "、") + calc::OfferName(calc::kTerms, term);
        }
        asked = {{"金额（元）", command.amount}, {"存期", names}};
    } else {
        asked = {{"每月金额（元）", command.monthly}, {"存入月数", std::to_string(command.months)}};
    }
    // Both days are written from the parsed values, so a horizon that was worked out here is shown
    // like one that was typed.
    asked.push_back({"开始日期", rtl::IsoDate(start)});
    asked.push_back({"计算到", rtl::IsoDate(horizon)});
    Deliver(out, {calc::LadderGrid(ladder), summary, false, std::move(json), command.tables.Note()},
            command.format,
            {command.monthly.empty() ? "阶梯存款" : "十二存单", std::move(asked), summary},
            command.tables.conventions);
}

CLI::App* AddPlanCommand(CLI::App& app, const CommandWords& words, PlanCommand& plan) {
    CLI::App* command =
        app.add_subcommand("plan", "the best ways to hold an amount to an end date (最佳存款组合)");
    if (!words.NeedsOptions("plan")) {
        return command;
    }
    command->add_option("--amount", plan.amount, "amount in yuan, as typed")->required();
    command->add_option("--deposit", plan.deposit, "the first day")->required()->check(RealDay());
    CLI::Option* withdrawal =
        command->add_option("--withdrawal", plan.withdrawal, "the day the money is wanted");
    // The accepted range starts at 1, which leaves 0 free to mean that no years were given;
    // RunPlanCommand tests for that.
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
    AddScheduleFormatOptions(*command, plan.format, plan.output);
    return command;
}

void RunPlanCommand(const PlanCommand& plan, Destination& out) {
    if (plan.withdrawal.empty() && plan.years == 0) {
        throw UsageError{"--withdrawal or --years is required"};
    }
    // Not const, unlike in the other commands, because --assume replaces the rates in it.
    calc::LoadedTables loaded = LoadTables(plan.tables);
    std::string assumption;
    if (!plan.assume.empty()) {
        // The text is cut at the first colon: "2030-01-01:-0.25" gives the day 2030-01-01 and a
        // change of -0.25. Without a colon it is a usage error.
        const std::size_t colon = plan.assume.find(':');
        if (colon == std::string::npos) {
            throw UsageError{"--assume '" + plan.assume + "' is not DATE:CHANGE"};
        }
        const rtl::Ymd from = ParseDate(plan.assume.substr(0, colon));
        const long double change = rtl::StrToFloat(plan.assume.substr(colon + 1));
        // The moved rates must be in place before the view is taken for BestPlans below, or the
        // plans would be worked out on the loaded rates while the text claims the assumption.
        loaded.rates = calc::RatesMovedFrom(loaded.rates, from, change);
        // A plus is put before a change of zero or more; a negative change gets none.
        assumption = "按" + rtl::IsoDate(from) + "起各档利率" + (change >= 0 ? "+" : "") +
                     rtl::FormatMoney(change) + "、此后不变计算";
    }
    const rtl::Ymd start = ParseDate(plan.deposit);
    // Years count as whole twelves of months from the first day, so 5 years end 60 months after
    // it. The withdrawal day is parsed only when no years were given.
    const rtl::Ymd end =
        plan.years > 0 ? calc::MonthsAfter(start, 12 * plan.years) : ParseDate(plan.withdrawal);
    calc::Planning planning =
        calc::BestPlans(plan.amount, start, end, plan.top, plan.tables.View(loaded));
    // Without --assume the text that BestPlans set is kept. The replacement has to come before the
    // grid, note, head and JSON are built, as they are all made from this planning.
    if (!assumption.empty()) {
        planning.assumption = assumption;
    }
    const Zdyzh::Grid grid = calc::PlansGrid(planning);
    std::string note = calc::PlanningNote(planning);
    if (!plan.tables.Note().empty()) {
        note += "\n" + plan.tables.Note();
    }
    AnswerHead head{"最佳存款组合",
                    {{"存入金额（元）", plan.amount},
                     {"存入日期", rtl::IsoDate(start)},
                     {"取出日期", rtl::IsoDate(end)},
                     {"利率假设", planning.assumption}}};
    // The row comparing the longest term is added only when the planning holds such a result; it
    // pairs the term's name with its after-tax amount.
    if (planning.longest) {
        head.inputs.push_back({std::string("最长存期") + planning.longest->Name(),
                               rtl::FormatMoney(planning.longest->afterTax) + "元"});
    }
    Deliver(out, {grid, std::nullopt, false, PlanningJson(planning, plan.tables.conventions), note},
            plan.format, head, plan.tables.conventions);
}

} // namespace cli
