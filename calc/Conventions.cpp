/*
 * Holds the table of rate sets and turns the conventions in force into readable names and short
 * keys. The naming and key methods look up rateSet and rules there through InfoOf, while the
 * setters go the other way, from a key to a value. RatesKnownTo stands apart and checks a
 * withdrawal date against the last dated row of a rate table.
 */
#include "calc/Conventions.h"

#include "calc/ScheduleDates.h"
#include "rtl/convert.h"
#include "rtl/errors.h"

#include <algorithm>

namespace calc {

namespace {

// A set with a rateFile counts as bundled. The first row is also the fallback for an unknown rate
// set key.
constexpr RateSetInfo kRateSets[] = {
    {RateSet::Benchmark, "benchmark", "人民银行基准利率", "人民银行基准利率", kRateFile,
     kProductRateFile},
    {RateSet::BigBanks, "big-banks", "大型银行挂牌利率", "大型银行挂牌利率", kBigBankRateFile,
     kBigBankProductRateFile},
    {RateSet::File, "file", "利率文件 ", "其他利率文件…", nullptr, nullptr},
    {RateSet::Own, "own", "", nullptr, nullptr, nullptr},
};

} // namespace

std::span<const RateSetInfo> RateSets() {
    return kRateSets;
}

std::vector<std::string> BundledKeys() {
    std::vector<std::string> keys;
    for (const RateSetInfo& info : kRateSets) {
        if (info.rateFile) {
            keys.push_back(info.key);
        }
    }
    return keys;
}

bool IsBundledKey(std::string_view key) {
    return std::any_of(std::begin(kRateSets), std::end(kRateSets),
                       [key](const RateSetInfo& info) { return info.rateFile && info.key == key; });
}

// The search result is used without a test for the end, so every RateSet value needs a row in the
// table, including those used as rules.
const RateSetInfo& InfoOf(RateSet rateSet) {
    return *std::find_if(std::begin(kRateSets), std::end(kRateSets),
                         [rateSet](const RateSetInfo& info) { return info.rateSet == rateSet; });
}

std::string Conventions::RateSetName() const {
    const RateSetInfo& info = InfoOf(rateSet);
    // A rate file returns early, so neither the bundled source nor the count of added rows appears
    // in its name.
    if (rateSet == RateSet::File) {
        return info.name + rtl::EscapedText(rateFile);
    }
    const std::string from = bundledFrom.empty() ? "" : "（" + rtl::EscapedText(bundledFrom) + "）";
    const std::string name = rateSet == RateSet::Own ? rtl::EscapedText(ownSet) : info.name + from;
    return name + (ownRows > 0 ? "＋自行添加" + rtl::IntToStr(ownRows) + "行" : "");
}

std::string Conventions::RulesName() const {
    return InfoOf(rules).name;
}

std::string Conventions::InForce() const {
    return "利率表：" + RateSetName() + "；计息规则：" + RulesName();
}

const char* Conventions::RateSetKey() const {
    return InfoOf(rateSet).key;
}

const char* Conventions::RulesKey() const {
    return InfoOf(rules).key;
}

void Conventions::SetRateSetKey(std::string_view key) {
    // Set before the search, so an unknown key gives the first set instead of keeping the previous
    // one.
    rateSet = RateSets().front().rateSet;
    for (const RateSetInfo& info : RateSets()) {
        if (info.key == key) {
            rateSet = info.rateSet;
        }
    }
}

void Conventions::SetRulesKey(std::string_view key) {
    // An unknown key falls back to the first rule set in the same way.
    rules = RuleSets().front().rules;
    for (const RuleSetInfo& info : RuleSets()) {
        if (info.key == key) {
            rules = info.rules;
        }
    }
}

std::string RatesKnownTo(const Zdyzh::Grid& rates, const rtl::Ymd& withdrawal) {
    const rtl::DateSerial last = rates::LastRowDate(rates);
    // A last date of 0 is treated as nothing to report. With a last row of 1 March 2024, a
    // withdrawal that day gives an empty text and one on 2 March gives the date of that row.
    if (last == 0 || Serial(withdrawal) <= last) {
        return "";
    }
    return rtl::IsoDate(rtl::DecodeDate(last));
}

} // namespace calc
