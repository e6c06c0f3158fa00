/*
 * Keeps the rates a saver adds to a rate set, and whole sets of the saver's own, under the user's
 * data folder. Added rows live in one file per set, apart from the set's tables, and
 * MergeOwnRatesFile lays them over tables the caller has already loaded. It finds the file through
 * OwnRatesFile and reads it through ReadOwnRates, which checks each row against the set's columns.
 * Creating, reading and writing raise exceptions, while merging returns a message and lets the
 * caller go on.
 */
#include "frontend/OwnRateFile.h"

#include "Zdyzh/Zdyzh.h"
#include "frontend/DataFiles.h"
#include "rtl/errors.h"
#include "rtl/gbk.h"
#include "rtl/output.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace frontend {

namespace {

// A line of the rate table file: its cells joined by commas, as the bundled files are written.
std::string FileLine(const Zdyzh::Grid& grid, int row) {
    // Starts at column 1, so column 0 is not written: cells "a" and "b" in columns 1 and 2 give
    // "a,b". Nothing is quoted, so a cell must hold no comma or line break.
    std::string line;
    for (int col = 1; col < grid.ColCount(); ++col) {
        if (col > 1) {
            line += ',';
        }
        line += grid.Cell(col, row);
    }
    return line + "\n";
}

} // namespace

std::string OwnRatesFile(const calc::Conventions& conventions) {
    const std::string folder = UserDataFolder();
    // An empty path means that added rows do not apply; MergeOwnRatesFile then leaves the tables
    // as they are.
    if (folder.empty() || conventions.rateSet == calc::RateSet::File) {
        return "";
    }
    const std::string set = conventions.rateSet == calc::RateSet::Own
                                ? conventions.ownSet
                                : calc::InfoOf(conventions.rateSet).name;
    return folder + "/vantel/自行添加利率/" + set + ".dhf";
}

std::vector<std::string> OwnSetNames() {
    std::vector<std::string> names;
    const std::string folder = OwnSetFolder("");
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        return names;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_directory(error)) {
            names.push_back(entry.path().filename().string());
        }
    }
    // Directory iteration has no set order, so sorting keeps the list the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

void CheckNewOwnSetName(const std::string& name) {
    // The name becomes both a folder and a file name, so a separator or a leading dot, as in "..",
    // would point somewhere else.
    if (name.empty() || name.starts_with('.') || name.find_first_of("/\\") != std::string::npos) {
        throw rtl::Exception("利率表的名称不能为空，不能含“/”或“\\”，不能以“.”开头");
    }
    const std::vector<std::string> own = OwnSetNames();
    // An own set with a bundled set's name would share its file of added rows, as OwnRatesFile
    // builds the path from the name alone.
    const bool bundled = std::any_of(
        calc::RateSets().begin(), calc::RateSets().end(),
        [&](const calc::RateSetInfo& info) { return name == info.key || name == info.name; });
    if (bundled || std::find(own.begin(), own.end(), name) != own.end()) {
        throw rtl::Exception("已有名为" + rtl::EscapedText(name) + "的利率表");
    }
}

void CreateOwnSet(const std::string& name, const DataFiles& files, calc::RateSet from) {
    CheckNewOwnSetName(name);
    if (UserDataFolder().empty()) {
        throw rtl::Exception("没有存放自有利率表的文件夹：请设置HOME或XDG_DATA_HOME");
    }
    // from must be a bundled set, because no rate file or own set name is filled in here.
    calc::Conventions bundled;
    bundled.rateSet = from;
    calc::Conventions own;
    own.rateSet = calc::RateSet::Own;
    own.ownSet = name;
    // The folder has to exist first, since copy_file creates none; it also throws if the target
    // file is already there.
    std::filesystem::create_directories(OwnSetFolder(name));
    std::filesystem::copy_file(files.RateFile(bundled), files.RateFile(own));
    std::filesystem::copy_file(files.ProductRateFile(bundled), files.ProductRateFile(own));
}

calc::OwnRates ReadOwnRates(const std::string& file,
                            const std::vector<calc::RateSetColumn>& columns,
                            const std::string& setName) {
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) {
        return {};
    }
    try {
        Zdyzh::Grid grid;
        Zdyzh::LoadRateTableFile(file, grid);
        calc::OwnRates own = calc::OwnRatesOf(grid);
        for (const calc::OwnRateRow& row : own) {
            calc::CheckOwnRow(row, columns, setName);
        }
        return own;
    } catch (const std::exception& error) {
        throw rtl::Exception(rtl::EscapedText(file) + error.what());
    }
}

void WriteOwnRates(const std::string& file, const calc::OwnRates& own,
                   const std::vector<calc::RateSetColumn>& columns) {
    // No rows means no file, which ReadOwnRates reads back as an empty list.
    if (own.empty()) {
        std::filesystem::remove(file);
        return;
    }
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    const Zdyzh::Grid grid = calc::OwnRatesGrid(own, columns);
    std::string text;
    for (int row = 0; row < grid.RowCount(); ++row) {
        text += FileLine(grid, row);
    }
    // The whole text is built and converted before the file is touched, so a failed conversion
    // leaves the old file as it was.
    rtl::WriteWholeFile(file, rtl::Utf8ToGbk(text));
}

std::string MergeOwnRatesFile(calc::Conventions& conventions, Zdyzh::Grid& rates,
                              Zdyzh::Grid* productRates) {
    conventions.ownRows = 0;
    const std::string file = OwnRatesFile(conventions);
    if (file.empty()) {
        return "";
    }
    // Taken outside the try block because the message in the catch needs it too.
    const std::string setName = conventions.RateSetName();
    try {
        const calc::OwnRates own = ReadOwnRates(
            file, calc::ColumnsOfSet(rates, productRates ? *productRates : rates), setName);
        // Merged into copies, so that a failure leaves the set whole.
        Zdyzh::Grid mergedRates = rates;
        std::optional<Zdyzh::Grid> mergedProducts;
        if (productRates) {
            mergedProducts = *productRates;
        }
        calc::MergeOwnRates(own, mergedRates, mergedProducts ? &*mergedProducts : nullptr);
        rates = std::move(mergedRates);
        // mergedProducts has a value exactly when productRates is given, so the dereference holds.
        if (productRates) {
            *productRates = std::move(*mergedProducts);
        }
        conventions.ownRows = static_cast<int>(own.size());
        return "";
    } catch (const std::exception& error) {
        return "无法载入自行添加的利率（" + std::string(error.what()) + "），仍用" + setName;
    }
}

} // namespace frontend
