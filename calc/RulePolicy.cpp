#include "calc/RulePolicy.h"

#include "calc/BankDemand.h"
#include "rtl/money.h"

namespace calc {

namespace {

constexpr int kFirstListedYear = 1991;
constexpr int kLastListedYear = 2100;
constexpr int kListedDay = 21;

rtl::DateSerial NextListedSettlement(rtl::DateSerial after) {
    const int from = std::max(rtl::DecodeDate(after).year, kFirstListedYear);
    for (int year = from; year <= kLastListedYear; ++year) {
        for (const int month : {3, 6, 9, 12}) {
            const rtl::DateSerial day = rtl::EncodeDate(year, month, kListedDay);
            if (day > after) {
                return day;
            }
        }
    }
    return kNoSettlement;
}

} // namespace

long double RulePolicy::Credited(long double amount) const {
    return creditsToTheFen ? rtl::RoundMoney(amount) : amount;
}

const RulePolicy kProgramRules{.effective = rates::EffectiveDay::After,
                               .creditsToTheFen = false,
                               .overdueWithoutRollover = OverdueBase::PrincipalWithInterest,
                               .flexible = FlexiblePricing::ReachedTerm,
                               .demand = DemandSettlement::EachStretch,
                               .nextSettlement = NextListedSettlement,
                               .booksInOrder = false};

const RulePolicy kBankRules{.effective = rates::EffectiveDay::On,
                            .creditsToTheFen = true,
                            .overdueWithoutRollover = OverdueBase::AmountDeposited,
                            .flexible = FlexiblePricing::WholeHolding,
                            .demand = DemandSettlement::CreditedToTheFen,
                            .nextSettlement = NextCreditingDay,
                            .booksInOrder = true};

} // namespace calc
