#include "calc/Solve.h"

#include "calc/ScheduleDates.h"
#include "rtl/convert.h"
#include "rtl/money.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace calc {

namespace {

TermOutcome Priced(const Product& product, const Inputs& inputs, const Tables& tables) {
    NoSink none;
    return product.Price(inputs, tables, none);
}

// The total after tax at that amount; none where the product refuses the amount (below its
// minimum, not a multiple of its step).
std::optional<long double> TotalAt(const Product& product, Inputs& inputs, std::int64_t cents,
                                   const Tables& tables) {
    inputs.amount = rtl::FormatMoney(static_cast<long double>(cents) / 100);
    try {
        return rtl::StrToFloat(Priced(product, inputs, tables).afterTax);
    } catch (const DepositRuleBroken&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<std::string> AmountReaching(const Product& product, Inputs inputs, long double target,
                                          const Tables& tables) {
    const std::int64_t step = product.amountStep;
    const auto reaches = [&](std::int64_t units) {
        const std::optional<long double> total = TotalAt(product, inputs, units * step, tables);
        return total && rtl::RoundMoney(*total) >= rtl::RoundMoney(target);
    };
    // Amounts a quarter apart up to 10^12 yuan: a product that takes amounts only between a
    // minimum and a cap (教育储蓄) is met inside its window.
    const std::int64_t most = 100000000000000 / step;
    std::int64_t low = 0; // never reaches
    std::int64_t high = 1;
    while (!reaches(high)) {
        low = high;
        high += std::max<std::int64_t>(1, high / 4);
        if (high > most) {
            return std::nullopt;
        }
    }
    // Above a product's minimum more money never gives less: the first amount that reaches.
    while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        (reaches(middle) ? high : low) = middle;
    }
    return rtl::FormatMoney(static_cast<long double>(high * step) / 100);
}

std::string NoAmountReaches(const std::string& target) {
    return "没有金额能使本息合计（税后）达到" + target + "元";
}

std::optional<int> TermReaching(const Product& product, Inputs inputs, long double target,
                                const Tables& tables) {
    for (const Offer& term : product.Offers(Field::Term)) {
        inputs.termMonths = term.value;
        inputs.withdrawal =
            rtl::DecodeDate(MaturityAfter(DepositStart(inputs.deposit), term.value));
        const TermOutcome outcome = Priced(product, inputs, tables);
        if (rtl::RoundMoney(rtl::StrToFloat(outcome.afterTax)) >= rtl::RoundMoney(target)) {
            return term.value;
        }
    }
    return std::nullopt;
}

std::optional<long double> RateGiving(const Product& product, Inputs inputs,
                                      const std::string& interest, const Tables& tables) {
    const long double wanted = rtl::RoundMoney(rtl::StrToFloat(interest));
    const auto interestAt = [&](int hundredths) {
        inputs.rate = hundredths / 100.0L;
        return rtl::RoundMoney(Priced(product, inputs, tables).Total().interest);
    };
    int low = 1;
    int high = 10000;
    if (interestAt(low) > wanted || interestAt(high) < wanted) {
        return std::nullopt;
    }
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (interestAt(middle) >= wanted ? high : low) = middle;
    }
    for (const int hundredths : {low, high}) {
        if (interestAt(hundredths) == wanted) {
            return hundredths / 100.0L;
        }
    }
    return std::nullopt;
}

} // namespace calc
