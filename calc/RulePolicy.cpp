/*
 * Fills in the two rule sets as constants that differ in every field; the settlement calendar is a
 * function pointer, so choosing a rule set also chooses the function that finds the next
 * settlement day.
 */
#include "calc/RulePolicy.h"

#include "calc/Settlement.h"

namespace calc {

const RulePolicy kProgramRules{.effective = rates::EffectiveDay::After,
                               .creditsToTheFen = false,
                               .overdueWithoutRollover = OverdueBase::PrincipalWithInterest,
                               .flexible = FlexiblePricing::ReachedTerm,
                               .demand = DemandSettlement::EachStretch,
                               .nextSettlement = NextListedSettlement,
                               .booksInOrder = false};

// Credited rounds under this set: an interest of 12.345678 counts as 12.35, where the set above
// keeps it whole.
const RulePolicy kBankRules{.effective = rates::EffectiveDay::On,
                            .creditsToTheFen = true,
                            .overdueWithoutRollover = OverdueBase::AmountDeposited,
                            .flexible = FlexiblePricing::WholeHolding,
                            .demand = DemandSettlement::CreditedToTheFen,
                            .nextSettlement = NextCreditingDay,
                            .booksInOrder = true};

} // namespace calc
