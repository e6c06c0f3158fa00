/*
 * Defines the two rule sets as constant values, with the one rounding step that depends on them,
 * so that a calculation handed either set runs the same code and differs only by the fields it
 * reads.
 */
#include "calc/RulePolicy.h"

#include "calc/Settlement.h"
#include "rtl/money.h"

namespace calc {

// An interest of 12.3456 becomes 12.35 under kBankRules and stays 12.3456 under kProgramRules,
// where later sums carry the fraction on.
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
