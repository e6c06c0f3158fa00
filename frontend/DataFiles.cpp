/*
 * Turns a data file's bare name into a path by trying an ordered list of folders, and tells how
 * recent the tables found that way are. DataPlaces builds the list, FindDataFile takes the first
 * folder holding a regular file of that name, and NotFoundMessage prints the same list, so the
 * search and the message agree. DataFiles adds the program's folder and picks the file that
 * belongs to a rate set. Nothing is cached: the environment and the disk are consulted again on
 * each call.
 */
#include "frontend/DataFiles.h"

#include "Zdyzh/Zdyzh.h"
#include "frontend/OwnRateFile.h"
#include "rates/Rates.h"
#include "rtl/errors.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace frontend {

namespace {

// A variable that is unset and one set to nothing both come back empty, so callers test only for
// empty. The null check is needed because a std::string cannot be built from a null pointer.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The XDG data folders, the user's own first.
std::vector<std::string> XdgDataDirs() {
    std::vector<std::string> dirs;
    if (const std::string home = UserDataFolder(); !home.empty()) {
        dirs.push_back(home);
    }
    std::string list = Environment("XDG_DATA_DIRS");
    if (list.empty()) {
        list = "/usr/local/share:/usr/share";
    }
    // The bound is <= so that the last entry, with no colon after it, ends the loop cleanly; min
    // turns npos into the list's end. "/a::b:/c" gives "/a", skips the empty entry at 3 and the
    // relative "b" at 4, takes "/c" from 6 to 8, and stops at 9.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t colon = std::min(list.find(':', start), list.size());
        if (colon > start && list[start] == '/') {
            dirs.push_back(list.substr(start, colon - start));
        }
        start = colon + 1;
    }
    return dirs;
}

// An empty dir stands for the current folder, so the name is returned bare; a slash in front would
// make it a path from the root.
std::string Joined(const std::string& dir, const std::string& name) {
    return dir.empty() ? name : dir + "/" + name;
}

} // namespace

std::string UserDataFolder() {
    const std::string home = Environment("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over as if it were unset, and HOME decides.
    if (home.starts_with('/')) {
        return home;
    }
    return Environment("HOME").empty() ? "" : Environment("HOME") + "/.local/share";
}

std::string OwnSetFolder(const std::string& name) {
    const std::string home = UserDataFolder();
    return home.empty() ? "" : home + "/vantel/自有利率表/" + name;
}

std::vector<std::string> DataPlaces(const std::string& firstPlace, const std::string& programDir) {
    const std::string overriding = Environment("VANTEL_DATA_DIR");
    if (!overriding.empty()) {
        return {overriding};
    }
    // The list has at least these two places, or the single overriding one above, so FindDataFile
    // may call front() on it.
    std::vector<std::string> places{firstPlace, Joined(programDir, "../share/vantel")};
    for (const std::string& dir : XdgDataDirs()) {
        places.push_back(dir + "/vantel");
    }
    return places;
}

std::string FindDataFile(const std::string& name, const std::string& firstPlace,
                         const std::string& programDir) {
    const std::vector<std::string> places = DataPlaces(firstPlace, programDir);
    for (const std::string& place : places) {
        const std::string path = Joined(place, name);
        // With the error_code overload, a place that is missing or cannot be examined counts as
        // not holding the file, and the search goes on instead of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            return path;
        }
    }
    return Joined(places.front(), name);
}

std::string NotFoundMessage(const std::string& name, const std::string& firstPlace,
                            const std::string& programDir) {
    std::string message = rtl::EscapedText(name) + " 不在以下位置：";
    const std::vector<std::string> places = DataPlaces(firstPlace, programDir);
    for (std::size_t i = 0; i < places.size(); ++i) {
        message += (i > 0 ? ", " : "") + (places[i].empty() ? "." : rtl::EscapedText(places[i]));
    }
    return message;
}

std::string DataFiles::ProgramFile(const char* name) const {
    return FindDataFile(name, programDir_, programDir_);
}

std::string DataFiles::CurrentFolderFile(const char* name) const {
    return FindDataFile(name, "", programDir_);
}

std::string DataFiles::RateFile(const calc::Conventions& conventions) const {
    if (conventions.rateSet == calc::RateSet::Own) {
        return OwnSetFolder(conventions.ownSet) + "/" + calc::kRateFile;
    }
    // A null rateFile in the set's entry means nothing is bundled for it, so the path held in the
    // conventions is returned as it stands, without a search.
    const char* bundled = calc::InfoOf(conventions.rateSet).rateFile;
    return bundled ? ProgramFile(bundled) : conventions.rateFile;
}

std::string DataFiles::ProductRateFile(const calc::Conventions& conventions) const {
    if (conventions.rateSet == calc::RateSet::Own) {
        return OwnSetFolder(conventions.ownSet) + "/" + calc::kProductRateFile;
    }
    const char* bundled = calc::InfoOf(conventions.rateSet).productRateFile;
    return bundled ? ProgramFile(bundled) : "";
}

bool DataFiles::FromUsersFolder() {
    return !Environment("VANTEL_DATA_DIR").empty();
}

std::string DataFiles::NotFound(const char* name) const {
    return NotFoundMessage(name, programDir_, programDir_);
}

namespace {

std::string LastRowOf(const DataFiles& files, const char* name) {
    try {
        Zdyzh::Grid table;
        Zdyzh::LoadTableFile(files.ProgramFile(name), table);
        return rtl::IsoDate(rtl::DecodeDate(rates::LastRowDate(table)));
    } catch (const std::exception&) {
        return "未找到";
    }
}

// A yearly table's last year: the first field of its last row.
std::string LastYearOf(const DataFiles& files, const char* name) {
    try {
        Zdyzh::Grid table;
        Zdyzh::LoadTableFile(files.ProgramFile(name), table);
        // A table with nothing below its fixed rows has no last year. With 1 fixed row and 4 rows
        // in all, the year is read from row 3.
        return table.RowCount() > table.FixedRows() ? table.Cell(1, table.RowCount() - 1) + "年"
                                                    : "未找到";
    } catch (const std::exception&) {
        return "未找到";
    }
}

// "大型银行挂牌利率＋自行添加2行截至2025-09-01": the set with the saver's rows in.
std::string KnownTo(const DataFiles& files, calc::Conventions& set) {
    try {
        Zdyzh::Grid rates;
        Zdyzh::LoadTableFile(files.RateFile(set), rates);
        // A table that does not load must reach the merge as a null pointer, not as the Grid that
        // emplace has already made, hence the reset in the handler.
        std::optional<Zdyzh::Grid> productRates;
        try {
            Zdyzh::LoadTableFile(files.ProductRateFile(set), productRates.emplace());
        } catch (const std::exception&) {
            productRates.reset(); // the deposit rates alone say how current the set is
        }
        // A file that breaks a rule is named where the set is loaded; here the set stays as
        // bundled.
        MergeOwnRatesFile(set, rates, productRates ? &*productRates : nullptr);
        // Asked for only after the merge, which sets set.ownRows and may add rows later than the
        // bundled table's last one.
        return set.RateSetName() + "截至" +
               rtl::IsoDate(rtl::DecodeDate(rates::LastRowDate(rates)));
    } catch (const std::exception&) {
        return set.RateSetName() + "截至未找到";
    }
}

} // namespace

std::string BundledTablesKnownTo(const DataFiles& files) {
    std::string lines;
    for (const calc::RateSetInfo& info : calc::RateSets()) {
        if (info.rateFile) {
            calc::Conventions set;
            set.rateSet = info.rateSet;
            lines += KnownTo(files, set) + "\n";
        }
    }
    for (const std::string& name : OwnSetNames()) {
        calc::Conventions set;
        set.rateSet = calc::RateSet::Own;
        set.ownSet = name;
        lines += KnownTo(files, set) + "\n";
    }
    return lines + "储蓄国债发行表截至" + LastRowOf(files, calc::kBondIssueFile) + "\n" +
           "居民消费价格涨幅截至" + LastYearOf(files, calc::kCpiFile);
}

} // namespace frontend
