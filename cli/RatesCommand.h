#pragma once
// vantel-cli rates: the rate set in force, every table of it as one, a row a change (show); the
// saver's own rows over a set, added or taken out a day at a time (add, remove); a set of the
// saver's own under a name of theirs, begun as a copy of a bundled one (new); a column's rate over
// time as a picture (chart).

#include "cli/CommandParts.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace cli {

struct RatesCommand {
    TableOptions tables;
    std::string format = "text";
    std::string output;
    std::string date;               // the day a row of the saver's is for
    std::vector<std::string> rates; // CODE=RATE, the rate "?" where unknown
    std::string name;               // a new set of the saver's
    std::string from = "big-banks"; // the bundled set it begins as
    std::string programDir;         // where the bundled sets lie
    std::string code = "C12";       // the column a chart draws
};

struct RatesCommands {
    CLI::App* show;
    CLI::App* add;
    CLI::App* remove;
    CLI::App* create;
    CLI::App* chart;
};

// "rates" with "show", "add", "remove", "new" and "chart"; none of them when the command line
// does not name "rates".
RatesCommands AddRatesCommand(CLI::App& app, const CommandWords& words, RatesCommand& rates);
void RunRatesShowCommand(const RatesCommand& command, Destination& out);
void RunRatesAddCommand(const RatesCommand& command, Destination& out);
void RunRatesRemoveCommand(const RatesCommand& command, Destination& out);
void RunRatesNewCommand(const RatesCommand& command, Destination& out);
void RunRatesChartCommand(const RatesCommand& command, Destination& out);

} // namespace cli
