#pragma once
// Where the program finds its data files. It looks first where it always has (beside the program
// for the rate and tax files, the current folder for the guide and the ledger template); a file
// that is not there is looked for in ../share/vantel beside the program (an installed program),
// then in vantel/ under each XDG data folder. VANTEL_DATA_DIR, when set, is the only place.

#include <string>
#include <vector>

namespace calc {

// The places looked in for a file whose own place is firstPlace, in order.
std::vector<std::string> DataPlaces(const std::string& firstPlace, const std::string& programDir);

// The file in the first place that holds it; in firstPlace (or VANTEL_DATA_DIR) when none does,
// so that opening it fails as it always has.
std::string FindDataFile(const std::string& name, const std::string& firstPlace,
                         const std::string& programDir);

// "<name> 不在以下位置：<place>, <place>…" for a file no place holds.
std::string NotFoundMessage(const std::string& name, const std::string& firstPlace,
                            const std::string& programDir);

} // namespace calc
