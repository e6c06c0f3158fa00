#include "calc/TermSchedule.h"

#include "rtl/convert.h"
#include "rtl/money.h"

#include <algorithm>

namespace calc {

namespace {

constexpr int kColumns = 4;

// What sets the flexible schedule apart from the time-deposit one.
struct ScheduleRules {
    const char* firstHeading;
    int termMonths;
    int terms;
    long double interestShare;
    bool flexibleLabel;
};

struct Totals {
    long double interest = 0;
    long double tax = 0;
};

// A deposit dated 29 February counts from 1 March.
rtl::Ymd DepositStart(const rtl::Ymd& deposit) {
    if (deposit.month == 2 && deposit.day == 29) {
        return {deposit.year, 3, 1};
    }
    return deposit;
}

// The row was emptied when the grid was prepared: its four cells are all it holds.
void WriteRow(Zdyzh::Grid& grid, int row, std::string label, std::string rate, long double interest,
              long double tax) {
    grid.SetRowCells(row, {std::move(label), std::move(rate), rtl::FormatMoney(interest),
                           rtl::FormatMoney(tax)});
}

void PrepareGrid(Zdyzh::Grid& grid, int terms, const char* firstHeading) {
    grid.SetRowCount(terms + 3);
    grid.EmptyRows(1);
    const char* headings[kColumns] = {firstHeading, "年利率(%)", "税前利息(元)", "利息税(元)"};
    for (int col = 0; col < kColumns; ++col) {
        grid.SetCell(col, 0, headings[col]);
    }
}

std::string TermLabel(const ScheduleRules& rules, int term) {
    if (rules.flexibleLabel) {
        return "期内(" + rtl::IntToStr(rules.termMonths) + "个月)";
    }
    return "第" + rtl::IntToStr(term) + "期";
}

TermOutcome RunSchedule(const TermInputs& inputs, const ScheduleRules& rules,
                        rtl::DateSerial depositSerial, rtl::DateSerial withdrawalSerial,
                        const rtl::Ymd& depositStart, long double amount, const Tables& tables,
                        Zdyzh::Grid& grid) {
    PrepareGrid(grid, rules.terms, rules.firstHeading);
    long double principal = amount;
    rtl::DateSerial termStart = depositSerial;
    MaturityRoll roll(depositStart);
    Totals totals;
    int written = 0;
    for (int term = 1; term <= rules.terms; ++term) {
        const long double annual = rates::RateInForce(tables.rates, termStart, rules.termMonths);
        const long double termRate = annual / 100 * rules.termMonths / 12;
        const long double interest =
            static_cast<long double>(rtl::TruncToInt64(principal)) * termRate * rules.interestShare;
        const rtl::Ymd maturity = roll.Next(rules.termMonths);
        const rtl::DateSerial maturitySerial =
            rtl::EncodeDate(maturity.year, maturity.month, maturity.day);
        if (maturitySerial > withdrawalSerial) {
            break;
        }
        const long double tax = rates::TaxOnInterest(termStart, maturitySerial, interest,
                                                     tables.tax.dates, tables.tax.rates);
        principal = principal + interest - tax;
        totals.interest += interest;
        totals.tax += tax;
        WriteRow(grid, term, TermLabel(rules, term),
                 rtl::FormatMoney(termRate * 100 * 12 / rules.termMonths), interest, tax);
        written = term;
        termStart = maturitySerial;
    }

    const rtl::DateSerial daysLeft = std::max(withdrawalSerial - termStart, 0);
    const long double demandRate = rates::RateInForce(tables.rates, withdrawalSerial, 0) / 100;
    const long double interest =
        static_cast<long double>(rtl::TruncToInt64(principal)) * demandRate * daysLeft / 360;
    const long double tax = rates::TaxOnInterest(withdrawalSerial - daysLeft, withdrawalSerial,
                                                 interest, tables.tax.dates, tables.tax.rates);
    WriteRow(grid, written + 1, written > 0 ? "逾期" : "未到期", rtl::FormatMoney(demandRate * 100),
             interest, tax);
    totals.interest += interest;
    totals.tax += tax;

    const std::string totalInterest = rtl::FormatMoney(totals.interest);
    const std::string totalTax = rtl::FormatMoney(totals.tax);
    grid.SetRowCells(written + 2, {"合计", "", totalInterest, totalTax});

    // The summary agrees with the amount and the two figures of the total row as shown.
    const long double afterTax = (rtl::StrToFloat(inputs.amount) + rtl::StrToFloat(totalInterest)) -
                                 rtl::StrToFloat(totalTax);
    const std::string shown = rtl::FormatMoney(afterTax);
    return {false, "本息合计（税后）：" + shown + "元", shown};
}

// The common start of both schedules: read the amount, make the two dates and check their order.
template <typename ChooseRules>
TermOutcome Calculate(const TermInputs& inputs, const Tables& tables, Zdyzh::Grid& grid,
                      ChooseRules chooseRules) {
    const long double amount = rtl::StrToFloat(inputs.amount);
    const rtl::Ymd depositStart = DepositStart(inputs.deposit);
    const rtl::DateSerial depositSerial =
        rtl::EncodeDate(depositStart.year, depositStart.month, depositStart.day);
    const rtl::DateSerial withdrawalSerial =
        rtl::EncodeDate(inputs.withdrawal.year, inputs.withdrawal.month, inputs.withdrawal.day);
    if (withdrawalSerial < depositSerial) {
        grid.EmptyRows(0);
        return {true, "", ""};
    }
    const ScheduleRules rules = chooseRules(WholeMonths(depositStart, inputs.withdrawal));
    return RunSchedule(inputs, rules, depositSerial, withdrawalSerial, depositStart, amount, tables,
                       grid);
}

// A flexible deposit earns 60 per cent of the interest of the term its holding time reached.
ScheduleRules FlexibleRules(int wholeMonths) {
    const auto rules = [](int termMonths, int terms) {
        return ScheduleRules{"摘要", termMonths, terms, 0.6L, true};
    };
    if (wholeMonths == 0) {
        return rules(12, 1); // the twelve-month maturity always lies beyond: dropped
    }
    if (wholeMonths < 3) {
        return rules(12, 0);
    }
    if (wholeMonths < 6) {
        return rules(3, 1);
    }
    if (wholeMonths < 12) {
        return rules(6, 1);
    }
    return rules(12, 1);
}

} // namespace

int WholeMonths(const rtl::Ymd& deposit, const rtl::Ymd& withdrawal) {
    const int months = 12 * (withdrawal.year - deposit.year) + (withdrawal.month - deposit.month);
    return withdrawal.day < deposit.day ? months - 1 : months;
}

rtl::Ymd MaturityRoll::Next(int termMonths) {
    current_.month += termMonths;
    while (current_.month > 12) {
        ++current_.year;
        current_.month -= 12;
    }
    const int m = current_.month;
    if (current_.day == 31 && (m == 4 || m == 6 || m == 9 || m == 11)) {
        ++current_.month;
        current_.day = 1;
    }
    if (current_.month == 2 && current_.day > rtl::DaysInMonth(current_.year, 2)) {
        current_.month = 3;
        current_.day = 1;
    }
    return current_;
}

TermOutcome CalcTimeDeposit(const TermInputs& inputs, const Tables& tables, Zdyzh::Grid& grid) {
    return Calculate(inputs, tables, grid, [&](int wholeMonths) {
        int terms = wholeMonths / inputs.termMonths;
        if (!inputs.rollover) {
            terms = std::min(terms, 1);
        }
        return ScheduleRules{"期数", inputs.termMonths, terms, 1.0L, false};
    });
}

TermOutcome CalcFlexibleDeposit(const TermInputs& inputs, const Tables& tables, Zdyzh::Grid& grid) {
    return Calculate(inputs, tables, grid, FlexibleRules);
}

} // namespace calc
