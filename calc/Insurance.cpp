/*
 * Works out from a finished schedule's total row how far a deposit exceeds the insured limit, and
 * words the result.
 */
#include "calc/Insurance.h"

#include "rtl/money.h"

namespace calc {

std::optional<InsuranceNote> InsuranceOf(const TermOutcome& outcome) {
    if (!outcome.product || !outcome.product->insured || outcome.withdrawalBeforeDeposit ||
        outcome.rows.empty()) {
        return std::nullopt;
    }
    const ScheduleRow& total = outcome.Total();
    // The total's principal is what is paid out after tax, so the tax is added back.
    const long double value = rtl::RoundMoney(total.principal + total.tax);
    if (value <= kInsuredLimit) {
        return std::nullopt;
    }
    const long double principal = value - rtl::RoundMoney(total.interest);
    // Scales the principal by limit over value: 563380.28 growing to 600000 gives 500000 ×
    // 563380.28 / 600000 = 469483.57.
    return InsuranceNote{value, value - kInsuredLimit,
                         rtl::RoundMoney(kInsuredLimit * principal / value)};
}

std::string InsuranceText(const InsuranceNote& note) {
    return "本息" + rtl::FormatMoney(note.value) + "元，超出限额（500000元）" +
           rtl::FormatMoney(note.above) + "元；本金不超过" + rtl::FormatMoney(note.principal) +
           "元可全额受保";
}

} // namespace calc
