/*
 * Loads the rate and tax tables, describes the rule sets and looks up deposit rates. A lookup
 * turns the rate code's errors into messages that name the set or the file, and the exception type
 * tells the caller whether a rate typed from the certificate can help. The file and set names
 * stored at loading are the ones these messages use.
 */
#include "calc/Tables.h"

#include "Zdyzh/Zdyzh.h"

#include <algorithm>
#include <filesystem>

namespace calc {

namespace {

constexpr RuleSetInfo kRuleSets[] = {
    {RuleSet::Vantel, "vantel", "本程序规则", "the program's own", kProgramRules},
    {RuleSet::Bank, "bank", "银行规定", "", kBankRules},
};

// Every calculation asks for its policy, often: the rows stand in the order of RuleSet.
constexpr bool InRuleSetOrder() {
    for (std::size_t i = 0; i < std::size(kRuleSets); ++i) {
        if (static_cast<std::size_t>(kRuleSets[i].rules) != i) {
            return false;
        }
    }
    return true;
}
// InfoOf uses the enum value as an index without searching, so a row out of order would hand out
// the wrong policy; this stops the build instead.
static_assert(InRuleSetOrder());

} // namespace

std::span<const RuleSetInfo> RuleSets() {
    return kRuleSets;
}

const RuleSetInfo& InfoOf(RuleSet rules) {
    return kRuleSets[static_cast<std::size_t>(rules)];
}

std::string BadCellMessage(const Tables& tables, bool productTable, const rates::BadCell& bad) {
    const std::string& file = productTable ? tables.productRateFileName : tables.rateFileName;
    // Without a file name there is no line to point to, so the conversion error itself leaves from
    // here and no message is returned. In DepositRate that happens inside a handler, so it goes
    // straight to the caller.
    if (file.empty()) {
        throw bad;
    }
    return file + bad.Explained();
}

std::string FileNameOf(const std::string& path) {
    return path == "-" ? "标准输入"
                       : rtl::EscapedText(std::filesystem::path(path).filename().string());
}

long double DepositRate(const Tables& tables, rtl::DateSerial date, int months,
                        rates::EffectiveDay effective) {
    try {
        const rates::RateKey key{rates::RateProduct::Deposit, months};
        // The index, when the caller keeps one, must be built from the same rates as the table,
        // since it replaces the table entirely here.
        return tables.rateIndex ? rates::RateInForce(*tables.rateIndex, date, key, effective)
                                : rates::RateInForce(tables.rates, date, key, effective);
    } catch (const rates::BadCell& bad) {
        const std::string message = BadCellMessage(tables, false, bad);
        // A demand rate is not printed on a certificate, so this error is not an UnknownRate and
        // does not ask for one.
        if (months == 0) {
            throw rtl::Exception(message);
        }
        throw UnknownRate(message + "：请输入存单上的利率");
    } catch (const rates::NoRate&) {
        const std::string missing = tables.rateSetName + "中没有" + rates::TermWords(months) +
                                    "在" + rtl::IsoDate(rtl::DecodeDate(date)) + "的利率：";
        // A certificate carries the rate of its term; the demand rate must come from a set.
        if (months == 0) {
            throw RateNotInSet(missing + "请改用其他利率表");
        }
        throw UnknownRate(missing + "请输入存单上的利率");
    }
}

void RequireDepositColumns(const std::vector<std::string>& headings) {
    std::string missing;
    // Gathers every missing column before raising the error, so that one message names them all;
    // extra columns are ignored.
    for (const int months : {0, 3, 6, 12, 24, 36, 60}) {
        const std::string code = rates::ColumnCode({rates::RateProduct::Deposit, months});
        if (std::find(headings.begin(), headings.end(), code) == headings.end()) {
            missing += (missing.empty() ? "" : "、") + code;
        }
    }
    if (!missing.empty()) {
        throw rtl::Exception("不是利率文件：缺少" + missing + "列");
    }
}

rates::TaxTable LoadTaxTable(const std::string& taxFile, Zdyzh::Grid& grid) {
    Zdyzh::LoadTableFile(taxFile, grid);
    return rates::BuildTaxTable(grid);
}

LoadedTables LoadTables(const std::string& rateFile, const std::string& taxFile) {
    Zdyzh::Grid taxGrid;
    LoadedTables loaded;
    loaded.tax = LoadTaxTable(taxFile, taxGrid);
    Zdyzh::LoadTableFile(rateFile, loaded.rates);
    loaded.rateFileName = FileNameOf(rateFile);
    return loaded;
}

LoadedTables LoadTables(const std::string& rateFile, const std::string& productRateFile,
                        const std::string& taxFile, std::string rateSetName) {
    // The shorter overload fills the tax table, the deposit rates and their file name; only the
    // product rates and the set's name are added here.
    LoadedTables loaded = LoadTables(rateFile, taxFile);
    // The grid must exist before the file is read into it. Once it does, View passes it on as the
    // product rates; while it is absent, lookups fall back to the deposit rate table.
    Zdyzh::LoadTableFile(productRateFile, loaded.productRates.emplace());
    loaded.rateSetName = std::move(rateSetName);
    loaded.productRateFileName = FileNameOf(productRateFile);
    return loaded;
}

} // namespace calc
