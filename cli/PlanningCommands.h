#pragma once
// The saver's next questions from the command line, each answered with the products' own
// calculations: plan (the best ways to fill a horizon), ladder (阶梯存款, 十二存单), breakeven
// (keep a time deposit or break it for a new rate).

#include "cli/CommandParts.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace cli {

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

CLI::App* AddBreakevenCommand(CLI::App& app, const CommandWords& words,
                              BreakevenCommand& breakeven);
// Both paths to the same end date, and the formula's critical days beside them.
void RunBreakevenCommand(const BreakevenCommand& command, Destination& out);
CLI::App* AddLadderCommand(CLI::App& app, const CommandWords& words, LadderCommand& ladder);
// The calendar of what is opened and falls due when, and the total at the horizon.
void RunLadderCommand(const LadderCommand& command, Destination& out);
CLI::App* AddPlanCommand(CLI::App& app, const CommandWords& words, PlanCommand& plan);
// The plans as a table: one row each, best first, with the longest single term and the
// assumption on the rates to come after it.
void RunPlanCommand(const PlanCommand& plan, Destination& out);

} // namespace cli
