#pragma once
// The rate table and the tax table every calculation reads, the names of the files they come
// from, and loading them.

#include "Zdyzh/Grid.h"
#include "calc/RulePolicy.h"
#include "rates/Rates.h"
#include "rtl/errors.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace calc {

// The program's own data files: the rate and tax histories beside the program, the user guide and
// the ledger template in the current folder.
inline constexpr char kRateFile[] = "vantel利率.dhf";
inline constexpr char kTaxFile[] = "vantel利息税率.dhf";
inline constexpr char kInstructionsFile[] = "vantel说明.txt";
inline constexpr char kLedgerTemplate[] = "vantelhq.dhf";
// The second bundled rate history: the large state banks' listed rates from 2015-10-24 on.
inline constexpr char kBigBankRateFile[] = "vantel利率-大型银行.dhf";
// The listed rates of the other savings products in each bundled set (零存整取 and its kin, notice
// deposits), beside the deposit rates; a rate file the user names carries its own such columns.
inline constexpr char kProductRateFile[] = "vantel利率-储种.dhf";
inline constexpr char kBigBankProductRateFile[] = "vantel利率-大型银行-储种.dhf";
// The savings bonds' known issues: by value date, each kind's coupons and the certificate kind's
// early-redemption rates; a date it does not list asks the saver for the coupon.
inline constexpr char kBondIssueFile[] = "vantel国债.dhf";
// Consumer prices, a row a year: the rise on the year before, in per cent. A horizon it covers
// year by year has its real return shown beside each choice.
inline constexpr char kCpiFile[] = "vantelCPI.dhf";

// The conventions a calculation follows: the program's own (the default), or the rules the banks
// publish (a rate change in force on its own date, every credited figure rounded to the fen, the
// flexible deposit and the demand ledger as the banks work them out).
enum class RuleSet { Vantel, Bank };

// Each rule set once: the name the settings, vantel-cli and its JSON use, the name the user reads
// (also its item in the window's menu), what vantel-cli's help says of it, and what it decides.
struct RuleSetInfo {
    RuleSet rules;
    const char* key;  // "vantel"
    const char* name; // "本程序规则"
    const char* help; // "the program's own": in brackets after the key
    const RulePolicy& policy;
};

// In the order the menu lists them.
std::span<const RuleSetInfo> RuleSets();
const RuleSetInfo& InfoOf(RuleSet rules);

// The rate table and the tax table a calculation reads, and the rules it follows.
struct Tables {
    const Zdyzh::Grid& rates;
    const rates::TaxTable& tax;
    RuleSet rules = RuleSet::Vantel;
    // The other products' listed rates; the rate table itself when none are given.
    const Zdyzh::Grid* productRates = nullptr;
    // The rate set as messages name it.
    std::string rateSetName = "利率表";
    // The files the rates come from, as a message about a line of theirs names them; empty for
    // the run-time library's conversion error.
    std::string rateFileName;
    std::string productRateFileName;

    // The tables read once for many lookups, when a caller keeps them so (one a thread); none:
    // each lookup reads the table.
    const rates::RateIndex* rateIndex = nullptr;
    const rates::RateIndex* productRateIndex = nullptr;
    // The savings bonds' known issues; none: every coupon is asked for.
    const Zdyzh::Grid* bondIssues = nullptr;
    // The yearly consumer-price rises; none: no real return is shown.
    const Zdyzh::Grid* cpi = nullptr;
    // The totals alone are wanted (a batch): a schedule keeps, and hands its sink, only its
    // total row.
    bool totalsOnly = false;

    const Zdyzh::Grid& ProductRates() const { return productRates ? *productRates : rates; }
    // What the rules decide, as values.
    const RulePolicy& Policy() const { return InfoOf(rules).policy; }
};

// The rate set does not know a rate on that day.
class RateNotInSet : public rtl::Exception {
  public:
    using Exception::Exception;
};

// The rate set does not know a rate on that day: the certificate's rate is needed.
class UnknownRate : public RateNotInSet {
  public:
    using RateNotInSet::RateNotInSet;
};

// The annual rate in per cent of a deposit term (0: demand) on the date. Where the set does not
// know it, an error naming the set, the term in words and the date: UnknownRate for a term rate,
// which the certificate's rate can stand in for. A cell that is no number raises the conversion
// error, or, where the tables name their files, an error naming the file and line
// ("vantel利率.dhf第4行的“8.6x”不是利率"), UnknownRate where a certificate's rate can stand in.
long double DepositRate(const Tables& tables, rtl::DateSerial date, int months,
                        rates::EffectiveDay effective);
// The message for such a cell of the rate file, or of the product rate file; the conversion error
// itself where the tables name no files.
std::string BadCellMessage(const Tables& tables, bool productTable, const rates::BadCell& bad);

// A rate table's first line heads a column for the demand rate and each time-deposit term ("C0",
// "C3", ... "C60"); "不是利率文件：缺少C0、C3列" names those it lacks.
void RequireDepositColumns(const std::vector<std::string>& headings);

// A data file as messages name it: its name without the folder; "标准输入" for "-".
std::string FileNameOf(const std::string& path);
// The tax file read into the grid, and the tax table built from it.
rates::TaxTable LoadTaxTable(const std::string& taxFile, Zdyzh::Grid& grid);

// Both tables held together, loaded as start-up loads them: the tax file first, then the rates.
struct LoadedTables {
    Zdyzh::Grid rates;
    rates::TaxTable tax;
    // The bundled set's product rates; none when the rate file carries its own.
    std::optional<Zdyzh::Grid> productRates;
    std::string rateSetName = "利率表";
    std::string rateFileName;
    std::string productRateFileName;
    std::optional<Zdyzh::Grid> bondIssues;
    std::optional<Zdyzh::Grid> cpi;

    Tables View(RuleSet rules = RuleSet::Vantel) const {
        return {rates,
                tax,
                rules,
                productRates ? &*productRates : nullptr,
                rateSetName,
                rateFileName,
                productRateFileName,
                nullptr,
                nullptr,
                bondIssues ? &*bondIssues : nullptr,
                cpi ? &*cpi : nullptr};
    }
};
LoadedTables LoadTables(const std::string& rateFile, const std::string& taxFile);
// The same with a bundled set's product rates, named as messages name the set.
LoadedTables LoadTables(const std::string& rateFile, const std::string& productRateFile,
                        const std::string& taxFile, std::string rateSetName);

} // namespace calc
