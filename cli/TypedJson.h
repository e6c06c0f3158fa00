#pragma once
// The typed fields of vantel-cli's JSON: the inputs as used, the result rows, the totals. Money
// and rates are the decimal strings the money format shows, so that no reader loses a cent.

#include "calc/Compare.h"
#include "calc/Conventions.h"
#include "calc/Demand.h"
#include "calc/Planner.h"
#include "calc/Savings.h"
#include "calc/TermSchedule.h"
#include "cli/Output.h"

#include <nlohmann/json.hpp>

namespace cli {

// The rate set and the rules as used: "rateSet", "rateFile" where one was read, "rules".
nlohmann::ordered_json ConventionsJson(const calc::Conventions& conventions);
// A schedule of any product: the fields it takes among the inputs, its rows, its totals.
nlohmann::ordered_json ScheduleJson(const calc::Inputs& inputs, const calc::TermOutcome& outcome,
                                    const calc::Conventions& conventions);
nlohmann::ordered_json ComparisonJson(const calc::Inputs& inputs,
                                      const calc::Comparison& comparison,
                                      const calc::Conventions& conventions);
// The plans best first, each with its legs and totals, the longest single term and the assumption
// on the rates to come.
nlohmann::ordered_json PlanningJson(const calc::Planning& planning,
                                    const calc::Conventions& conventions);
// The ledger's inputs; its entries, one object each, are written one by one as they are worked
// out.
nlohmann::ordered_json LedgerJson(const calc::Conventions& conventions);
nlohmann::ordered_json LedgerEntryJson(const calc::LedgerEntry& entry);

} // namespace cli
