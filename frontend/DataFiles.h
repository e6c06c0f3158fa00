#pragma once
// Where the program finds its data files. It looks first where it always has (beside the program
// for the rate and tax files, the current folder for the guide and the ledger template); a file
// that is not there is looked for in ../share/vantel beside the program (an installed program),
// then in vantel/ under each XDG data folder. VANTEL_DATA_DIR, when set, is the only place.

#include "calc/Conventions.h"

#include <string>
#include <vector>

namespace frontend {

// The places looked in for a file whose own place is firstPlace, in order.
std::vector<std::string> DataPlaces(const std::string& firstPlace, const std::string& programDir);

// The file in the first place that holds it; in firstPlace (or VANTEL_DATA_DIR) when none does,
// so that opening it fails as it always has.
std::string FindDataFile(const std::string& name, const std::string& firstPlace,
                         const std::string& programDir);

// "<name> 不在以下位置：<place>, <place>…" for a file no place holds.
std::string NotFoundMessage(const std::string& name, const std::string& firstPlace,
                            const std::string& programDir);

// The user's own XDG data folder ($XDG_DATA_HOME, or ~/.local/share); empty without a HOME.
std::string UserDataFolder();
// The folder of the saver's own set of that name ("" for the folder of them all); empty without
// a user's data folder.
std::string OwnSetFolder(const std::string& name);

// The data files of a program that lies in programDir.
class DataFiles {
  public:
    explicit DataFiles(std::string programDir) : programDir_(std::move(programDir)) {}

    // A file that lies beside the program (the rate and tax files), or in the data folders.
    std::string ProgramFile(const char* name) const;
    // A file that lies in the current folder (the guide, the ledger template), or in the data
    // folders.
    std::string CurrentFolderFile(const char* name) const;
    // The rate file of the chosen rate set: the chosen file, a bundled history found as
    // ProgramFile finds it, or the one in the saver's own set's folder.
    std::string RateFile(const calc::Conventions& conventions) const;
    // The other products' rates beside it; empty for a rate file, which carries its own.
    std::string ProductRateFile(const calc::Conventions& conventions) const;
    // Whether the files come from a folder the user named (VANTEL_DATA_DIR).
    static bool FromUsersFolder();
    // "<name> 不在以下位置：…" for a program file no place holds.
    std::string NotFound(const char* name) const;

  private:
    std::string programDir_;
};

// How current the bundled tables are, a line each: "人民银行基准利率截至2015-10-24", ..., the
// saver's own sets, "储蓄国债发行表截至2025-06-10" (the last row's date; "未找到" for a file no
// place holds). A set is named with the rows the saver added to it.
std::string BundledTablesKnownTo(const DataFiles& files);

} // namespace frontend
