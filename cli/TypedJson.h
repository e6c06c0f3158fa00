#pragma once
// The typed fields of vantel-cli's JSON: the inputs as used, the result rows, the totals. Money
// and rates are the decimal strings the money format shows, so that no reader loses a cent.

#include "calc/Compare.h"
#include "calc/Demand.h"
#include "calc/TermSchedule.h"

#include <nlohmann/json.hpp>

namespace cli {

// Where the rates came from: the bundled benchmark history or a file named on the command line.
struct RateSource {
    std::string rateSet; // "benchmark", or "file" with rateFile set
    std::string rateFile;
};

nlohmann::ordered_json ScheduleJson(const calc::TermInputs& inputs,
                                    const calc::TermOutcome& outcome, const RateSource& rates);
nlohmann::ordered_json ComparisonJson(const calc::TermInputs& inputs,
                                      const calc::Comparison& comparison, const RateSource& rates);
nlohmann::ordered_json LedgerJson(const calc::LedgerResult& ledger, const RateSource& rates);

} // namespace cli
