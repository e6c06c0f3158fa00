#pragma once
// Where the saver's own rows for a bundled rate set are kept, and reading, writing and merging
// them alike for the window and the command line: a rate table file under the user's XDG data
// folder, "vantel/自行添加利率/<set>.dhf".

#include "calc/Conventions.h"
#include "calc/OwnRates.h"

#include <string>
#include <vector>

namespace frontend {

// The file for the set; empty for a rate file the user names, or where the user has no data
// folder (no HOME).
std::string OwnRatesFile(const calc::Conventions& conventions);

// The rows kept in the file, checked against the set's columns; none where there is no file.
// Raises "<file>第3行的“abc”不是利率" (naming the file) for one that breaks a rule.
calc::OwnRates ReadOwnRates(const std::string& file,
                            const std::vector<calc::RateSetColumn>& columns,
                            const std::string& setName);
// Keeps the rows in the file, its folder made where needed; with none left the file is removed.
void WriteOwnRates(const std::string& file, const calc::OwnRates& own,
                   const std::vector<calc::RateSetColumn>& columns);

// The saver's rows for the set merged into its tables, and counted in conventions.ownRows (0
// where there are none). A file that breaks a rule leaves the tables as they are and returns
// "无法载入自行添加的利率（…），仍用<set>" for the user; otherwise empty.
std::string MergeOwnRatesFile(calc::Conventions& conventions, Zdyzh::Grid& rates,
                              Zdyzh::Grid* productRates);

} // namespace frontend
