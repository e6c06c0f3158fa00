#pragma once
// Which rate history and which rules a calculation follows, as the user chose them, and how the
// program names them to the user.

#include "calc/Tables.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

// Own: a set of the saver's, begun as a copy of a bundled one and kept under a name of theirs.
enum class RateSet { Benchmark, BigBanks, File, Own };

// Each rate set once: the name the settings, vantel-cli and its JSON use, the name the user reads,
// its item in the window's menu and, for a bundled history, its files.
struct RateSetInfo {
    RateSet rateSet;
    const char* key;      // "benchmark"
    const char* name;     // "人民银行基准利率"
    const char* menuItem; // "人民银行基准利率"; none where the menu lists each by name
    const char* rateFile; // none for a file the user names, or a set of the saver's
    const char* productRateFile; // the savings products' rates beside it
};

// In the order the menu lists them.
std::span<const RateSetInfo> RateSets();
// "benchmark", "big-banks": the sets the program brings, by the names vantel-cli takes.
std::vector<std::string> BundledKeys();
bool IsBundledKey(std::string_view key);
const RateSetInfo& InfoOf(RateSet rateSet);

struct Conventions {
    RateSet rateSet = RateSet::Benchmark;
    std::string rateFile; // the file chosen, with RateSet::File
    std::string ownSet;   // the saver's own set's name, with RateSet::Own
    // A bundled rate history read from a folder the user named (VANTEL_DATA_DIR): its figures may
    // not be the bundled ones, so the output says where they came from.
    std::string bundledFrom;
    RuleSet rules = RuleSet::Vantel;
    // The rows the saver added to a bundled set, merged over it.
    int ownRows = 0;

    bool IsDefault() const {
        return rateSet == RateSet::Benchmark && bundledFrom.empty() && rules == RuleSet::Vantel &&
               ownRows == 0;
    }
    // "人民银行基准利率", "大型银行挂牌利率" (each with "（<file>）" when read from elsewhere) or a
    // set of the saver's by its name ("邮储银行"), each with "＋自行添加2行" where the saver added
    // rows; or "利率文件 <name>".
    std::string RateSetName() const;
    // "本程序规则" or "银行规定".
    std::string RulesName() const;
    // "利率表：<rate set>；计息规则：<rules>".
    std::string InForce() const;

    // The names the settings, vantel-cli and its JSON use: "benchmark", "big-banks", "file",
    // "own"; "vantel", "bank". An unknown name reads as the default.
    const char* RateSetKey() const;
    const char* RulesKey() const;
    void SetRateSetKey(std::string_view key);
    void SetRulesKey(std::string_view key);
};

// The date of the rate table's last row ("2025-05-20") when the withdrawal lies after it, so that a
// figure for a later day can say how current its rates are ("利率截至2025-05-20"); empty otherwise.
std::string RatesKnownTo(const Zdyzh::Grid& rates, const rtl::Ymd& withdrawal);

} // namespace calc
