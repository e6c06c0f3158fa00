#include "cli/TypedJson.h"

#include "calc/Catalogue.h"
#include "rtl/money.h"

namespace cli {

namespace {

using Json = nlohmann::ordered_json;

std::string DateText(rtl::DateSerial serial) {
    return rtl::IsoDate(rtl::DecodeDate(serial));
}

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
    case calc::RowKind::Total:
        break;
    }
    return "total";
}

Json ConventionsJson(const calc::Conventions& conventions) {
    Json json = {{"rateSet", conventions.RateSetKey()}};
    if (conventions.rateSet == calc::RateSet::File) {
        json["rateFile"] = conventions.rateFile;
    } else if (!conventions.bundledFrom.empty()) {
        json["rateFile"] = conventions.bundledFrom;
    }
    json["rules"] = conventions.RulesKey();
    return json;
}

// The term and the rollover switch belong to a time deposit only.
Json InputsJson(const calc::Inputs& inputs, bool withTerm,
                const calc::Conventions& conventions) {
    Json json = {{"amount", inputs.amount},
                 {"deposit", rtl::IsoDate(inputs.deposit)},
                 {"withdrawal", rtl::IsoDate(inputs.withdrawal.value())}};
    if (withTerm) {
        json["term"] = inputs.termMonths;
        json["rollover"] = inputs.rollover;
    }
    if (inputs.rate) {
        json["rate"] = rtl::FormatMoney(*inputs.rate);
    }
    json.update(ConventionsJson(conventions));
    return json;
}

// The inputs a savings product asks for, as used: the withdrawal is the day the schedule ran to.
Json SavingsInputsJson(const calc::Inputs& inputs, const calc::TermOutcome& outcome,
                       const calc::Conventions& conventions) {
    const calc::SavingsForm& form = *calc::ProductOf(outcome.type).form;
    Json json = {{form.monthly ? "monthly" : "amount", inputs.amount},
                 {"deposit", rtl::IsoDate(inputs.deposit)},
                 {"withdrawal", DateText(outcome.Total().end)}};
    if (!form.terms.empty()) {
        json["term"] = inputs.termMonths;
    }
    if (!form.intervals.empty()) {
        json["every"] = inputs.everyMonths;
    }
    if (form.notice) {
        json["notice"] = inputs.noticeDays;
        Json parts = Json::array();
        for (const calc::NoticePart& part : inputs.parts) {
            parts.push_back({{"date", rtl::IsoDate(part.date)},
                             {"amount", part.amount},
                             {"notified", part.notified}});
        }
        json["parts"] = std::move(parts);
    }
    if (form.missedMonths) {
        Json missed = Json::array();
        for (const rtl::Ymd& month : inputs.missed) {
            missed.push_back(rtl::IsoDate(month).substr(0, 7));
        }
        json["missed"] = std::move(missed);
    }
    if (form.schoolCertificate) {
        json["certificate"] = inputs.schoolCertificate;
    }
    if (inputs.rate) {
        json["rate"] = rtl::FormatMoney(*inputs.rate);
    }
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
        if (row.kind != calc::RowKind::Total) {
            rows.push_back(RowJson(row));
        }
    }
    const calc::ScheduleRow& total = outcome.Total();
    return {{"inputs", std::move(inputs)},
            {"rows", std::move(rows)},
            {"totals",
             {{"interest", rtl::FormatMoney(total.interest)},
              {"tax", rtl::FormatMoney(total.tax)},
              {"afterTax", outcome.afterTax}}}};
}

} // namespace

Json ScheduleJson(const calc::Inputs& inputs, const calc::TermOutcome& outcome,
                  const calc::Conventions& conventions) {
    return ResultJson(InputsJson(inputs, calc::ProductOf(outcome.type).hasTerm, conventions),
                      outcome);
}

Json SavingsJson(const calc::Inputs& inputs, const calc::TermOutcome& outcome,
                 const calc::Conventions& conventions) {
    return ResultJson(SavingsInputsJson(inputs, outcome, conventions), outcome);
}

Json ComparisonJson(const calc::Inputs& inputs, const calc::Comparison& comparison,
                    const calc::Conventions& conventions) {
    Json choices = Json::array();
    for (const calc::Choice& choice : comparison.choices) {
        choices.push_back({{"name", choice.name},
                           {"interest", rtl::FormatMoney(choice.interest)},
                           {"tax", rtl::FormatMoney(choice.tax)},
                           {"afterTax", rtl::FormatMoney(choice.afterTax)}});
    }
    return {{"inputs", InputsJson(inputs, false, conventions)},
            {"choices", std::move(choices)},
            {"leftOut", comparison.leftOut}};
}

Json LedgerJson(const calc::Conventions& conventions) {
    return {{"inputs", ConventionsJson(conventions)}};
}

StreamedArray LedgerEntriesJson(const calc::LedgerResult& ledger) {
    return {"entries", ledger.entries.size(), [&ledger](std::size_t i) {
                const calc::LedgerEntry& entry = ledger.entries[i];
                return Json{{"row", entry.row},
                            {"date", entry.date},
                            {"summary", entry.summary},
                            {"amount", rtl::FormatMoney(entry.amount)},
                            {"balance", rtl::FormatMoney(entry.balance)},
                            {"interest", rtl::FormatMoney(entry.interest)},
                            {"tax", rtl::FormatMoney(entry.tax)},
                            {"settlement", entry.settlement}};
            }};
}

} // namespace cli
