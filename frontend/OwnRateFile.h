#pragma once
// Where the saver's own rows for a rate set are kept, and reading, writing and merging them alike
// for the window and the command line: a rate table file under the user's XDG data folder,
// "vantel/自行添加利率/<set>.dhf". And the saver's own sets: each a folder there,
// "vantel/自有利率表/<name>/", begun as a copy of a bundled set's files.

#include "calc/Conventions.h"
#include "calc/OwnRates.h"
#include "frontend/DataFiles.h"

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

// The saver's own sets by name, in order.
std::vector<std::string> OwnSetNames();
// Raises "已有名为邮储银行的利率表" for a name taken (a set of the saver's, or a bundled set's key
// or name), and "利率表的名称不能为空，不能含“/”或“\”，不能以“.”开头" for one that is no folder
// name.
void CheckNewOwnSetName(const std::string& name);
// A new set of the saver's under the name, begun as a copy of the bundled set's files.
void CreateOwnSet(const std::string& name, const DataFiles& files, calc::RateSet from);

} // namespace frontend
