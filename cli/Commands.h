#pragma once
// vantel-cli: the deposit calculations and the table reader from the command line.

#include <iosfwd>
#include <string>

namespace cli {

// Runs one command line. programDir is where the default rate and tax files lie. Returns the exit
// status: 0 done, 1 the calculation or a load failed (its message on err), 2 a usage error.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const std::string& programDir);

} // namespace cli
