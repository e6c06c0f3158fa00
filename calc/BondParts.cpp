/*
 * Turns a savings bond's inputs into a dated holding, finds the rates that apply to it and books
 * the charge for cashing it early. HoldingOf checks the form and amount and fixes the dates, which
 * the holding's own methods then measure against. CouponOf and TierOf prefer a figure given in the
 * inputs, then look in the table of known issues, and throw when neither has one.
 */
#include "calc/BondParts.h"

#include "calc/Catalogue.h"
#include "calc/ScheduleDates.h"
#include "rtl/convert.h"
#include "rtl/money.h"

#include <cmath>

namespace calc {

namespace {

// The known issue's figure in the column on the value date; none where no issue of that date
// lists one.
std::optional<long double> IssueFigure(const Tables& tables, const rtl::Ymd& value,
                                       const std::string& column) {
    if (!tables.bondIssues) {
        return std::nullopt;
    }
    // As every table is read: the row numbers in column 0, the value date in columns 1 to 3,
    // the field types in row 0 name the columns.
    const Zdyzh::Grid& issues = *tables.bondIssues;
    int col = -1;
    // A name that matches no heading leaves col at -1, and the row loop below then never runs.
    for (int c = 4; c < issues.ColCount(); ++c) {
        if (issues.Cell(c, 0) == column) {
            col = c;
        }
    }
    const std::string date[] = {rtl::IntToStr(value.year), rtl::IntToStr(value.month),
                                rtl::IntToStr(value.day)};
    for (int row = 2; col >= 0 && row < issues.RowCount(); ++row) {
        // Dates are compared as text, so a month stored as "06" would not match "6". A row with an
        // empty figure is passed over and the search goes on.
        if (issues.Cell(1, row) == date[0] && issues.Cell(2, row) == date[1] &&
            issues.Cell(3, row) == date[2] && !issues.Cell(col, row).empty()) {
            return rtl::StrToFloat(issues.Cell(col, row));
        }
    }
    return std::nullopt;
}

} // namespace

bool BondHolding::UnderSixMonths() const {
    return redemption < Serial(MonthsAfter(value, 6));
}

rtl::DateSerial BondHolding::Anniversary(int year) const {
    return Serial(MonthsAfter(value, 12 * year));
}

int BondHolding::WholeYearsHeld() const {
    int held = 0;
    // An anniversary counts on its own day: from 2020-06-10, redemption on 2022-06-09 gives 1 and
    // on 2022-06-10 gives 2. The count stops at the bond's full term.
    while (held < years && Anniversary(held + 1) <= redemption) {
        ++held;
    }
    return held;
}

BondHolding HoldingOf(const Product& product, const Inputs& inputs) {
    RequireForm(product, inputs);
    const long double amount = AmountOf(inputs.amount, "购买金额");
    const long double step = static_cast<long double>(product.amountStep) / 100;
    if (amount < step || std::fmod(amount, step) != 0) {
        throw DepositRuleBroken("储蓄国债从100元起购，金额应为100元的整数倍");
    }
    BondHolding holding{amount, inputs.deposit,        Serial(inputs.deposit), 0,
                        0,      inputs.termMonths / 12};
    // Anniversary reads the holding's own value date, so maturity can only be filled in once the
    // holding exists.
    holding.maturity = holding.Anniversary(holding.years);
    holding.redemption = inputs.withdrawal ? Serial(*inputs.withdrawal) : holding.maturity;
    if (holding.redemption < holding.valueDate) {
        throw rtl::Exception("兑取日期早于起息日期");
    }
    // A withdrawal after maturity is treated as one on the maturity date.
    holding.redemption = std::min(holding.redemption, holding.maturity);
    return holding;
}

long double CouponOf(const char* name, const char* column, const Inputs& inputs,
                     const Tables& tables) {
    if (inputs.rate) {
        return *inputs.rate;
    }
    if (const std::optional<long double> coupon = IssueFigure(tables, inputs.deposit, column)) {
        return *coupon;
    }
    throw UnknownRate(std::string("不知道") + rtl::IsoDate(inputs.deposit) + "起息的" + name +
                      "的票面利率：请输入凭证上的票面利率");
}

long double TierOf(const char* name, const Inputs& inputs, const Tables& tables, int yearsHeld) {
    const std::size_t tier = static_cast<std::size_t>(yearsHeld);
    if (tier < inputs.tiers.size()) {
        return inputs.tiers[tier];
    }
    // Given tiers that stop short of this year are not topped up from the table; the call throws
    // instead. Tiers count from 0 but columns from T1, so two years held reads tiers[2] or T3.
    if (inputs.tiers.empty()) {
        if (const std::optional<long double> rate =
                IssueFigure(tables, inputs.deposit, "T" + rtl::IntToStr(yearsHeld + 1))) {
            return *rate;
        }
    }
    throw UnknownTier(std::string("不知道") + rtl::IsoDate(inputs.deposit) + "起息的" + name +
                      "持有第" + rtl::IntToStr(yearsHeld + 1) +
                      "档的提前兑取利率：请按凭证输入分档利率");
}

void AddRedemptionFee(SavingsSchedule& schedule, const BondHolding& holding) {
    // The fee is entered as a negative figure: 10000 yuan gives -10.00.
    const long double fee = rtl::RoundMoney(holding.amount / 1000);
    schedule.AddWorkedOut(RowKind::Fee, 0, 0, "提前兑取手续费（1‰）", holding.redemption,
                          holding.redemption, 0, 0, -fee, 0, 0);
}

} // namespace calc
