#pragma once
// vantel-cli run in the test's own process on the bundled data: its exit status and what it
// wrote to standard output and standard error.

#include "cli/Commands.h"

#include <sstream>
#include <string>
#include <vector>

struct Result {
    int status;
    std::string out;
    std::string err;
};

inline Result RunCli(std::vector<std::string> args) {
    args.insert(args.begin(), "vantel-cli");
    std::vector<const char*> argv;
    for (const auto& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    const int status =
        cli::RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, VANTEL_DATA_DIR);
    return {status, out.str(), err.str()};
}
