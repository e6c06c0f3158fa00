#pragma once
// What the two kinds of savings bond (储蓄国债) share: the amount's rule, the term, the coupon
// from the known issues or the saver, the dates, the days of an interest year, the fee for an
// early redemption. Bonds bear no interest tax at any date and no interest after maturity.

#include "calc/SavingsParts.h"

#include <optional>
#include <vector>

namespace calc {

// The terms of current issues.
inline constexpr Offer kBondTerms[] = {{36, "三年"}, {60, "五年"}};

// A bond as bought and redeemed: its amount, value date, maturity and redemption day (never
// after maturity: the principal is paid out on the maturity day).
struct BondHolding {
    long double amount;
    rtl::Ymd value;
    rtl::DateSerial valueDate;
    rtl::DateSerial maturity;
    rtl::DateSerial redemption;
    int years;

    bool Early() const { return redemption < maturity; }
    // Redeemed before the value date plus six calendar months: no interest at all.
    bool UnderSixMonths() const;
    // The anniversary of the value date that many years on.
    rtl::DateSerial Anniversary(int year) const;
    // Whole years from the value date to the redemption.
    int WholeYearsHeld() const;
};

// Reads and checks the amount (from 100, in multiples of 100), the term and the dates; raises
// the message for an amount, a term or a redemption that no bond can have.
BondHolding HoldingOf(const Product& product, const Inputs& inputs);

// The coupon: the one typed, or the known issue's of the kind's column ("E36") on the value date;
// UnknownRate naming the bond and the date, asking for it, where neither is known.
long double CouponOf(const char* name, const char* column, const Inputs& inputs,
                     const Tables& tables);
// An early-redemption rate neither typed nor known for the issue: a comparison leaves the choice
// out, as it does one whose rate the set does not know.
class UnknownTier : public RateNotInSet {
  public:
    using RateNotInSet::RateNotInSet;
};

// The certificate kind's early-redemption rate for a holding of that many whole years (0: six
// months to a year): the one typed, or the known issue's; a message asking for the tiers.
long double TierOf(const char* name, const Inputs& inputs, const Tables& tables, int yearsHeld);

// The fee for redeeming early: 1‰ of the principal, to the fen, as its own row.
void AddRedemptionFee(SavingsSchedule& schedule, const BondHolding& holding);

} // namespace calc
