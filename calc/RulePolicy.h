#pragma once
// What a rule set decides, as values: the program's own conventions and the rules the banks
// publish are two such values, and the calculations read their fields without asking which rule
// set is in force.

#include "calc/Settlement.h"
#include "rates/Rates.h"
#include "rtl/dates.h"
#include "rtl/money.h"

namespace calc {

// How a flexible deposit is priced: term by term at 60 per cent of the rate of the term its
// holding reached, or the whole holding at one rate of the withdrawal day.
enum class FlexiblePricing { ReachedTerm, WholeHolding };

// What the overdue days of a time deposit that was not rolled over earn on: the principal with
// the term's interest after tax, or the amount deposited.
enum class OverdueBase { PrincipalWithInterest, AmountDeposited };

// How demand interest reaches the balance: each stretch between settlement days earns on the
// balance and joins it as computed; or the account accrues day by day and credits, to the fen,
// on crediting days only.
enum class DemandSettlement { EachStretch, CreditedToTheFen };

// The day after which demand interest is next settled: the window's settlement list, or the
// banks' crediting days (Settlement.h).
using SettlementCalendar = rtl::DateSerial (*)(rtl::DateSerial after);

struct RulePolicy {
    rates::EffectiveDay effective; // the day a rate change takes effect
    bool creditsToTheFen;          // every credited interest and tax rounded to the fen
    OverdueBase overdueWithoutRollover;
    FlexiblePricing flexible;
    DemandSettlement demand;
    SettlementCalendar nextSettlement;
    // A ledger must be in date order and never overdrawn, as a bank keeps an account.
    bool booksInOrder;

    // A credited interest or tax under these rules. Inline: every figure of a schedule passes
    // here.
    long double Credited(long double amount) const {
        return creditsToTheFen ? rtl::RoundMoney(amount) : amount;
    }
};

// The program's own conventions and the banks' published rules.
extern const RulePolicy kProgramRules;
extern const RulePolicy kBankRules;

} // namespace calc
