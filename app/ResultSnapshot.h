#pragma once
// What the window last worked out, handed to the result menu: the deposit type on show and, in
// the term modes, the last schedule that was worked out to its end with the inputs it used.

#include "calc/Conventions.h"
#include "calc/TermSchedule.h"

#include <optional>

struct TermCalculation {
    calc::Inputs inputs;
    calc::TermOutcome outcome;
    calc::Conventions conventions; // the rate set and the rules it was worked out with
    std::string ratesKnownTo;      // the rate table's last row, when the withdrawal lies after it
};

struct ResultSnapshot {
    calc::DepositType type = calc::DepositType::Time;
    std::optional<TermCalculation> schedule;
    // A later calculation failed: the schedule is the last good one, no longer what the window
    // shows.
    bool superseded = false;
    calc::Conventions conventions; // in force now
};
