/*
 * Builds the JSON objects for schedules, comparisons, plans and ledgers from finished results; it
 * calculates no interest and writes no output itself. The four top-level builders put the rate set
 * and rules from ConventionsJson under "inputs"; a schedule or comparison goes through InputsJson,
 * which lists the fields first. Keys keep the order they are added in, so the order of statements
 * here is the order a reader sees. Optional values that are unset lose their key instead of
 * becoming null.
 */
#include "cli/TypedJson.h"

#include "calc/Insurance.h"

#include "calc/Catalogue.h"
#include "calc/InputLines.h"
#include "rtl/money.h"

namespace cli {

namespace {

using Json = nlohmann::ordered_json;

std::string DateText(rtl::DateSerial serial) {
    return rtl::IsoDate(rtl::DecodeDate(serial));
}

// There is no default case, so a compiler's switch warning can point out a kind newly added to
// RowKind. Total breaks out to the final return, which gives every path a value.
const char* KindName(calc::RowKind kind) {
    switch (kind) {
    case calc::RowKind::Term:
        return "term";
    case calc::RowKind::Remainder:
        return "remainder";
    case calc::RowKind::Whole:
        return "whole";
    case calc::RowKind::Early:
        return "early";
    case calc::RowKind::Demand:
        return "demand";
    case calc::RowKind::Payout:
        return "payout";
    case calc::RowKind::Fee:
        return "fee";
    case calc::RowKind::Total:
        break;
    }
    return "total";
}

// The fields the product takes, as used: the withdrawal is the one the schedule shows.
Json InputsJson(std::span<const calc::FieldUse> fields, const calc::Inputs& inputs,
                const rtl::Ymd& withdrawal, const calc::Conventions& conventions) {
    Json json = Json::object();
    for (const calc::FieldUse& use : fields) {
        const calc::FieldInfo& info = calc::InfoOf(use.field);
        const char* key = info.key;
        // choice and on are pointers to members of Inputs, null for fields of another sort.
        // Testing them first leaves the switch with the fields that need their own layout. A new
        // field with neither pointer needs a case below, or it drops out of the JSON without an
        // error.
        if (info.choice) {
            json[key] = inputs.*info.choice;
            continue;
        }
        if (info.on) {
            json[key] = inputs.*info.on;
            continue;
        }
        switch (use.field) {
        // Both fields read inputs.amount; only the key tells a single sum from a monthly one.
        case calc::Field::Amount:
        case calc::Field::Monthly:
            json[key] = inputs.amount;
            break;
        case calc::Field::Deposit:
            json[key] = rtl::IsoDate(inputs.deposit);
            break;
        case calc::Field::Withdrawal:
            json[key] = rtl::IsoDate(withdrawal);
            break;
        case calc::Field::Parts: {
            // The list under the plural, as the JSON has always carried it.
            Json parts = Json::array();
            for (const calc::NoticePart& part : inputs.parts) {
                parts.push_back({{"date", rtl::IsoDate(part.date)},
                                 {"amount", part.amount},
                                 {"notified", part.notified}});
            }
            json["parts"] = std::move(parts);
            break;
        }
        case calc::Field::Missed: {
            Json missed = Json::array();
            // A month is held as a full date, and seven characters keep its year and month:
            // 2024-03-15 gives "2024-03".
            for (const rtl::Ymd& month : inputs.missed) {
                missed.push_back(rtl::IsoDate(month).substr(0, 7));
            }
            json[key] = std::move(missed);
            break;
        }
        case calc::Field::Rate:
            // An unset rate gets no key, nor does an empty tier list below, whereas parts and
            // missed are written even when empty, as [].
            if (inputs.rate) {
                json[key] = rtl::FormatMoney(*inputs.rate);
            }
            break;
        case calc::Field::Tiers:
            if (!inputs.tiers.empty()) {
                Json tiers = Json::array();
                for (const long double tier : inputs.tiers) {
                    tiers.push_back(rtl::FormatMoney(tier));
                }
                json[key] = std::move(tiers);
            }
            break;
        default: // a choice or a switch, above
            break;
        }
    }
    // update replaces a key already present and appends the rest, so the rate set and rules follow
    // the product's fields.
    json.update(ConventionsJson(conventions));
    return json;
}

Json RowJson(const calc::ScheduleRow& row) {
    Json json = {{"kind", KindName(row.kind)},
                 {"label", row.label},
                 {"start", DateText(row.start)},
                 {"end", DateText(row.end)},
                 {"days", row.days}};
    if (row.kind != calc::RowKind::Total) {
        json["rate"] = rtl::FormatMoney(row.rate);
    }
    json["interest"] = rtl::FormatMoney(row.interest);
    json["tax"] = rtl::FormatMoney(row.tax);
    return json;
}

// The rows and the totals of a schedule.
Json ResultJson(Json inputs, const calc::TermOutcome& outcome) {
    Json rows = Json::array();
    for (const calc::ScheduleRow& row : outcome.rows) {
        // A total row is skipped because "totals" carries the sums; a reader who adds up the rows
        // would otherwise count the interest twice.
        if (row.kind != calc::RowKind::Total) {
            rows.push_back(RowJson(row));
        }
    }
    return {
        {"inputs", std::move(inputs)},
        {"rows", std::move(rows)},
        {"totals",
         {{"interest", outcome.interest}, {"tax", outcome.tax}, {"afterTax", outcome.afterTax}}}};
}

} // namespace

Json ConventionsJson(const calc::Conventions& conventions) {
    // The doubled braces matter: nlohmann turns a list of string-and-value pairs into an object,
    // while a single pair in one set of braces would become a two-item array.
    Json json = {{"rateSet", conventions.RateSetKey()}};
    if (conventions.rateSet == calc::RateSet::File) {
        json["rateFile"] = conventions.rateFile;
    } else if (conventions.rateSet == calc::RateSet::Own) {
        json["ownSet"] = conventions.ownSet;
    } else if (!conventions.bundledFrom.empty()) {
        json["rateFile"] = conventions.bundledFrom;
    }
    // MergeOwnRatesFile resets ownRows to 0 before it reads anything, so after a failed merge both
    // keys are absent.
    if (conventions.ownRows > 0) {
        json["rateSetName"] = conventions.RateSetName();
        json["ownRows"] = conventions.ownRows;
    }
    json["rules"] = conventions.RulesKey();
    return json;
}

Json ScheduleJson(const calc::Inputs& inputs, const calc::TermOutcome& outcome,
                  const calc::Conventions& conventions) {
    // The outcome must have its product set, and that product must take a Withdrawal field, since
    // both are dereferenced here.
    const calc::Product& product = *outcome.product;
    const rtl::Ymd withdrawal =
        calc::WithdrawalShown(*product.Use(calc::Field::Withdrawal), inputs, outcome);
    Json json = ResultJson(InputsJson(product.fields, inputs, withdrawal, conventions), outcome);
    // Without a note there is no "insurance" key, so a reader tests for the key, not for a zero
    // amount.
    if (const std::optional<calc::InsuranceNote> note = calc::InsuranceOf(outcome)) {
        json["insurance"] = {{"covered", rtl::FormatMoney(calc::kInsuredLimit)},
                             {"above", rtl::FormatMoney(note->above)},
                             {"coveredPrincipal", rtl::FormatMoney(note->principal)}};
    }
    return json;
}

Json ComparisonJson(const calc::Inputs& inputs, const calc::Comparison& comparison,
                    const calc::Conventions& conventions) {
    Json choices = Json::array();
    for (const calc::Choice& choice : comparison.choices) {
        Json row = {{"name", choice.name},
                    {"interest", rtl::FormatMoney(choice.interest)},
                    {"tax", rtl::FormatMoney(choice.tax)},
                    {"afterTax", rtl::FormatMoney(choice.afterTax)},
                    {"yield", rtl::FormatMoney(choice.yield)},
                    {"compoundYield", rtl::FormatMoney(choice.compoundYield)}};
        if (choice.realYield) {
            row["realYield"] = rtl::FormatMoney(*choice.realYield);
        }
        // Written only when true; a missing key means false.
        if (choice.aboveInsuredLimit) {
            row["aboveInsuredLimit"] = true;
        }
        choices.push_back(std::move(row));
    }
    // A comparison covers many choices, so its fields come from kCompareFields and not from one
    // product. It needs a withdrawal date: value() throws when there is none.
    Json json = {{"inputs",
                  InputsJson(calc::kCompareFields, inputs, inputs.withdrawal.value(), conventions)},
                 {"choices", std::move(choices)},
                 {"leftOut", comparison.leftOut}};
    if (comparison.inflation) {
        json["inflation"] = rtl::FormatMoney(*comparison.inflation);
    }
    return json;
}

namespace {

Json PlanJson(const calc::Plan& plan) {
    Json legs = Json::array();
    for (const calc::PlanLeg& leg : plan.legs) {
        // A leg with a product takes that product's command as its name. Without one the leg's
        // kind decides, and whatever is neither Time nor Notice becomes "demand".
        const char* product = leg.product                         ? leg.product->command
                              : leg.kind == calc::LegKind::Time   ? "time"
                              : leg.kind == calc::LegKind::Notice ? "notice"
                                                                  : "demand";
        Json json = {{"product", product}};
        // Added before the remaining keys so that it comes right after "product"; products that
        // share a command are told apart by it.
        if (leg.product && leg.product->kind) {
            json["kind"] = leg.product->kind;
        }
        json.update(Json{{"term", leg.termMonths},
                         {"amount", leg.amount},
                         {"start", rtl::IsoDate(rtl::DecodeDate(leg.start))},
                         {"end", rtl::IsoDate(rtl::DecodeDate(leg.end))},
                         {"rate", rtl::FormatMoney(leg.rate)},
                         {"interest", rtl::FormatMoney(leg.interest)},
                         {"tax", rtl::FormatMoney(leg.tax)},
                         {"afterTax", rtl::FormatMoney(leg.afterTax)}});
        legs.push_back(std::move(json));
    }
    return {{"name", plan.Name()},
            {"legs", std::move(legs)},
            {"totals",
             {{"interest", rtl::FormatMoney(plan.interest)},
              {"tax", rtl::FormatMoney(plan.tax)},
              {"afterTax", rtl::FormatMoney(plan.afterTax)}}}};
}

} // namespace

Json PlanningJson(const calc::Planning& planning, const calc::Conventions& conventions) {
    Json plans = Json::array();
    for (const calc::Plan& plan : planning.plans) {
        plans.push_back(PlanJson(plan));
    }
    Json json = {{"inputs", ConventionsJson(conventions)},
                 {"assumption", planning.assumption},
                 {"plans", std::move(plans)}};
    // The longest plan has the same shape as the entries of "plans" but stands beside them, and
    // its key is absent when there is none.
    if (planning.longest) {
        json["longest"] = PlanJson(*planning.longest);
    }
    return json;
}

Json LedgerJson(const calc::Conventions& conventions) {
    return {{"inputs", ConventionsJson(conventions)}};
}

Json LedgerEntryJson(const calc::LedgerEntry& entry) {
    // The row is what LedgerGridRow makes of the entry's number, not the number itself.
    return {{"row", calc::LedgerGridRow(entry.number)},
            {"date", entry.date},
            {"summary", entry.summary},
            {"amount", rtl::FormatMoney(entry.amount)},
            {"balance", rtl::FormatMoney(entry.balance)},
            {"interest", rtl::FormatMoney(entry.interest)},
            {"tax", rtl::FormatMoney(entry.tax)},
            {"settlement", entry.settlement}};
}

} // namespace cli
