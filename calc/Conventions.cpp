#include "calc/Conventions.h"

#include "rtl/errors.h"

namespace calc {

std::string Conventions::RateSetName() const {
    const std::string from = bundledFrom.empty() ? "" : "（" + rtl::EscapedText(bundledFrom) + "）";
    switch (rateSet) {
    case RateSet::Benchmark:
        return "人民银行基准利率" + from;
    case RateSet::BigBanks:
        return "大型银行挂牌利率" + from;
    case RateSet::File:
        break;
    }
    return "利率文件 " + rtl::EscapedText(rateFile);
}

std::string Conventions::RulesName() const {
    return rules == RuleSet::Bank ? "银行规定" : "本程序规则";
}

std::string Conventions::InForce() const {
    return "利率表：" + RateSetName() + "；计息规则：" + RulesName();
}

const char* Conventions::RateSetKey() const {
    switch (rateSet) {
    case RateSet::Benchmark:
        return "benchmark";
    case RateSet::BigBanks:
        return "big-banks";
    case RateSet::File:
        break;
    }
    return "file";
}

const char* Conventions::RulesKey() const {
    return rules == RuleSet::Bank ? "bank" : "vantel";
}

void Conventions::SetRateSetKey(std::string_view key) {
    rateSet = key == "big-banks" ? RateSet::BigBanks
              : key == "file"    ? RateSet::File
                                 : RateSet::Benchmark;
}

void Conventions::SetRulesKey(std::string_view key) {
    rules = key == "bank" ? RuleSet::Bank : RuleSet::Vantel;
}

std::string RatesKnownTo(const Zdyzh::Grid& rates, const rtl::Ymd& withdrawal) {
    const rtl::DateSerial last = rates::LastRowDate(rates);
    if (last == 0 || rtl::EncodeDate(withdrawal.year, withdrawal.month, withdrawal.day) <= last) {
        return "";
    }
    return rtl::IsoDate(rtl::DecodeDate(last));
}

} // namespace calc
