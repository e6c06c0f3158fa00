#include "calc/Conventions.h"

namespace calc {

std::string Conventions::RateSetName() const {
    switch (rateSet) {
    case RateSet::Benchmark:
        return "人民银行基准利率";
    case RateSet::BigBanks:
        return "大型银行挂牌利率";
    case RateSet::File:
        break;
    }
    return "利率文件 " + rateFile;
}

std::string Conventions::RulesName() const {
    return rules == RuleSet::Bank ? "银行规定" : "本程序规则";
}

std::string Conventions::InForce() const {
    return "利率表：" + RateSetName() + "；计息规则：" + RulesName();
}

} // namespace calc
