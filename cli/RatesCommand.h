#pragma once
// vantel-cli rates show: the rate set in force, every table of it as one, a row a change.

#include "cli/CommandParts.h"

#include <CLI/CLI.hpp>

#include <string>

namespace cli {

struct RatesCommand {
    TableOptions tables;
    std::string format = "text";
    std::string output;
};

// "rates" with its "show"; returns the subcommand that runs.
CLI::App* AddRatesCommand(CLI::App& app, RatesCommand& rates);
void RunRatesShowCommand(const RatesCommand& command, Destination& out);

} // namespace cli
