#pragma once
// vantel-cli rates: the rate set in force, every table of it as one, a row a change (show); the
// saver's own rows over a bundled set, added or taken out a day at a time (add, remove).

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
};

struct RatesCommands {
    CLI::App* show;
    CLI::App* add;
    CLI::App* remove;
};

// "rates" with "show", "add" and "remove".
RatesCommands AddRatesCommand(CLI::App& app, RatesCommand& rates);
void RunRatesShowCommand(const RatesCommand& command, Destination& out);
void RunRatesAddCommand(const RatesCommand& command, Destination& out);
void RunRatesRemoveCommand(const RatesCommand& command, Destination& out);

} // namespace cli
