#include "cli/TypedJson.h"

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
    case calc::RowKind::Total:
        break;
    }
    return "total";
}

Json RatesJson(const RateSource& rates) {
    Json json = {{"rateSet", rates.rateSet}};
    if (!rates.rateFile.empty()) {
        json["rateFile"] = rates.rateFile;
    }
    json["rules"] = "vantel";
    return json;
}

// The term and the rollover switch belong to a time deposit only.
Json InputsJson(const calc::TermInputs& inputs, bool withTerm, const RateSource& rates) {
    Json json = {{"amount", inputs.amount},
                 {"deposit", rtl::IsoDate(inputs.deposit)},
                 {"withdrawal", rtl::IsoDate(inputs.withdrawal)}};
    if (withTerm) {
        json["term"] = inputs.termMonths;
        json["rollover"] = inputs.rollover;
    }
    json.update(RatesJson(rates));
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

} // namespace

Json ScheduleJson(const calc::TermInputs& inputs, const calc::TermOutcome& outcome,
                  const RateSource& rates) {
    Json rows = Json::array();
    for (const calc::ScheduleRow& row : outcome.rows) {
        if (row.kind != calc::RowKind::Total) {
            rows.push_back(RowJson(row));
        }
    }
    const calc::ScheduleRow& total = outcome.Total();
    return {{"inputs", InputsJson(inputs, outcome.type == calc::DepositType::Time, rates)},
            {"rows", std::move(rows)},
            {"totals",
             {{"interest", rtl::FormatMoney(total.interest)},
              {"tax", rtl::FormatMoney(total.tax)},
              {"afterTax", outcome.afterTax}}}};
}

Json ComparisonJson(const calc::TermInputs& inputs, const calc::Comparison& comparison,
                    const RateSource& rates) {
    Json choices = Json::array();
    for (const calc::Choice& choice : comparison.choices) {
        choices.push_back({{"name", choice.name},
                           {"interest", rtl::FormatMoney(choice.interest)},
                           {"tax", rtl::FormatMoney(choice.tax)},
                           {"afterTax", rtl::FormatMoney(choice.afterTax)}});
    }
    return {{"inputs", InputsJson(inputs, false, rates)}, {"choices", std::move(choices)}};
}

Json LedgerJson(const calc::LedgerResult& ledger, const RateSource& rates) {
    Json entries = Json::array();
    for (const calc::LedgerEntry& entry : ledger.entries) {
        entries.push_back({{"row", entry.row},
                           {"date", entry.date},
                           {"summary", entry.summary},
                           {"amount", rtl::FormatMoney(entry.amount)},
                           {"balance", rtl::FormatMoney(entry.balance)},
                           {"interest", rtl::FormatMoney(entry.interest)},
                           {"tax", rtl::FormatMoney(entry.tax)},
                           {"settlement", entry.settlement}});
    }
    return {{"inputs", RatesJson(rates)}, {"entries", std::move(entries)}};
}

} // namespace cli
