#include "calc/TermSchedule.h"

#include "calc/DayCount.h"
#include "rtl/convert.h"
#include "rtl/money.h"

#include <algorithm>

namespace calc {

namespace {

// What sets the flexible schedule apart from the time-deposit one: its product, which also names
// its terms' rows, and how the terms are priced.
struct ScheduleRules {
    TermProduct product;
    int termMonths;
    // An upper limit: RunSchedule stops earlier when a maturity falls after the withdrawal, and
    // with 0 it writes no term row.
    int terms;
};

// The rows the schedule itself adds: the days after the terms, the whole holding, the total.
const char* RowLabel(const ScheduleRow& row) {
    switch (row.kind) {
    case RowKind::Remainder:
        return row.term > 0 ? "逾期" : "未到期";
    case RowKind::Whole:
        return "全期";
    case RowKind::Total:
        return "合计";
    case RowKind::Term:
    case RowKind::Early:
    case RowKind::Demand:
    case RowKind::Payout:
    case RowKind::Fee:
        break;
    }
    return "";
}

class Schedule {
  public:
    Schedule(const ScheduleRules& rules, const Tables& tables, ScheduleSink& sink,
             TermOutcome& outcome)
        : rules_(rules), totalsOnly_(tables.totalsOnly), sink_(sink), outcome_(outcome) {
        outcome_.product = rules.product.product;
        // The terms, the days after them and the total.
        outcome_.rows.reserve(totalsOnly_ ? 1
                                          : static_cast<std::size_t>(std::max(rules.terms, 0)) + 2);
    }

    // A term row, or the days after the terms; none when the totals alone are wanted.
    template <typename... Fields> void Add(Fields&&... fields) {
        if (!totalsOnly_) {
            Keep(std::forward<Fields>(fields)...);
        }
    }

    // The total row and the summary, which agrees with the amount and the two figures of the
    // total row as shown.
    void Close(long double amount, rtl::DateSerial depositSerial, rtl::DateSerial withdrawalSerial,
               long double totalInterest, long double totalTax) {
        const long double afterTax = (amount + rtl::ShowMoney(totalInterest, outcome_.interest)) -
                                     rtl::ShowMoney(totalTax, outcome_.tax);
        Keep(RowKind::Total, 0, 0, "", depositSerial, withdrawalSerial,
             withdrawalSerial - depositSerial, 0, totalInterest, totalTax, afterTax);
        rtl::WriteMoney(afterTax, outcome_.afterTax);
    }

  private:
    // The row is made in its place among the outcome's rows: a row of figures just worked out
    // is costly to move.
    template <typename... Fields> void Keep(Fields&&... fields) {
        ScheduleRow& row = outcome_.rows.emplace_back(std::forward<Fields>(fields)...);
        if (row.kind == RowKind::Term) {
            row.label = rules_.product.termLabel(row);
        } else {
            row.label = RowLabel(row);
        }
        sink_.Add(row);
    }

    const ScheduleRules& rules_;
    const bool totalsOnly_;
    ScheduleSink& sink_;
    TermOutcome& outcome_;
};

// The annual rate in per cent of a term of that many months starting on the date: the
// certificate's when the saver gave it.
long double TermRate(const Inputs& inputs, const Tables& tables, rtl::DateSerial date, int months) {
    // A given rate replaces the tables for every term and date, so a rolled-over deposit keeps it
    // throughout.
    if (inputs.rate) {
        return *inputs.rate;
    }
    return DepositRate(tables, date, months, tables.Policy().effective);
}

TermOutcome RunSchedule(const Inputs& inputs, const ScheduleRules& rules,
                        rtl::DateSerial depositSerial, rtl::DateSerial withdrawalSerial,
                        const rtl::Ymd& depositStart, long double amount, const Tables& tables,
                        ScheduleSink& sink) {
    TermOutcome outcome;
    Schedule schedule(rules, tables, sink, outcome);
    sink.Begin(*rules.product.product, rules.terms);
    long double principal = amount;
    rtl::DateSerial termStart = depositSerial;
    MaturityRoll roll(depositStart);
    long double totalInterest = 0;
    long double totalTax = 0;
    int written = 0;
    const RulePolicy& policy = tables.Policy();
    const rates::EffectiveDay effective = policy.effective;
    for (int term = 1; term <= rules.terms; ++term) {
        const long double annual = TermRate(inputs, tables, termStart, rules.termMonths);
        const long double termRate = annual / 100 * rules.termMonths / 12;
        const long double earned = static_cast<long double>(rtl::TruncToInt64(principal)) *
                                   termRate * rules.product.interestShare;
        const rtl::DateSerial maturitySerial = Serial(roll.Next(rules.termMonths));
        if (maturitySerial > withdrawalSerial) {
            break;
        }
        const long double interest = policy.Credited(earned);
        const long double tax = policy.Credited(rates::TaxOnInterest(
            termStart, maturitySerial, earned, tables.tax.dates, tables.tax.rates));
        principal = principal + interest - tax;
        totalInterest += interest;
        totalTax += tax;
        schedule.Add(RowKind::Term, term, rules.termMonths, "", termStart, maturitySerial,
                     maturitySerial - termStart, termRate * 100 * 12 / rules.termMonths, interest,
                     tax, principal);
        written = term;
        termStart = maturitySerial;
    }

    const Stretch overdue = StretchAfterTerms(termStart, withdrawalSerial);
    const rtl::DateSerial daysLeft = overdue.end - overdue.start;
    const long double demandRate = DepositRate(tables, withdrawalSerial, 0, effective) / 100;
    // The banks pay the overdue days of a deposit that was not rolled over on its original
    // principal: the term's interest was not added to it.
    const bool onAmountDeposited = policy.overdueWithoutRollover == OverdueBase::AmountDeposited &&
                                   rules.product.declinesRollover && !inputs.rollover;
    const long double earning = onAmountDeposited ? amount : principal;
    const long double earned = DayInterest(rtl::TruncToInt64(earning), demandRate, daysLeft);
    const long double interest = policy.Credited(earned);
    const long double tax = policy.Credited(rates::TaxOnInterest(
        overdue.start, overdue.end, earned, tables.tax.dates, tables.tax.rates));
    totalInterest += interest;
    totalTax += tax;
    schedule.Add(RowKind::Remainder, written, 0, "", overdue.start, overdue.end, daysLeft,
                 demandRate * 100, interest, tax, principal + interest - tax);

    schedule.Close(amount, depositSerial, withdrawalSerial, totalInterest, totalTax);
    return outcome;
}

// A flexible deposit priced as a whole: the whole holding at one rate of the withdrawal
// day, by the months it reached, never below that day's demand rate.
TermOutcome BankFlexibleSchedule(const Inputs& inputs, rtl::DateSerial depositSerial,
                                 rtl::DateSerial withdrawalSerial, int wholeMonths,
                                 long double amount, const TermProduct& product,
                                 const Tables& tables, ScheduleSink& sink) {
    const ScheduleRules rules{product, 0, 0};
    TermOutcome outcome;
    Schedule schedule(rules, tables, sink, outcome);
    sink.Begin(*product.product, 0);
    const RulePolicy& policy = tables.Policy();
    const rates::EffectiveDay effective = policy.effective;
    const long double demandRate = DepositRate(tables, withdrawalSerial, 0, effective);
    long double rate = demandRate;
    if (wholeMonths >= 3) {
        const int priced = wholeMonths < 6 ? 3 : wholeMonths < 12 ? 6 : 12;
        const long double share =
            TermRate(inputs, tables, withdrawalSerial, priced) * product.interestShare;
        rate = std::max(share, demandRate);
    }
    const rtl::DateSerial days = withdrawalSerial - depositSerial;
    const long double earned = DayInterestOnPercent(rtl::TruncToInt64(amount), rate, days);
    const long double interest = policy.Credited(earned);
    const long double tax = policy.Credited(rates::TaxOnInterest(
        depositSerial, withdrawalSerial, earned, tables.tax.dates, tables.tax.rates));
    schedule.Add(RowKind::Whole, 0, 0, "", depositSerial, withdrawalSerial, days, rate, interest,
                 tax, amount + interest - tax);
    schedule.Close(amount, depositSerial, withdrawalSerial, interest, tax);
    return outcome;
}

// The common start of both schedules: read the amount, make the two dates and check their order.
template <typename ChooseRules>
TermOutcome Calculate(const TermProduct& product, const Inputs& inputs, const Tables& tables,
                      ScheduleSink& sink, ChooseRules chooseRules) {
    const long double amount = rtl::StrToFloat(inputs.amount);
    const rtl::Ymd depositStart = DepositStart(inputs.deposit);
    const rtl::DateSerial depositSerial = Serial(depositStart);
    const rtl::Ymd withdrawal = inputs.withdrawal.value();
    const rtl::DateSerial withdrawalSerial = Serial(withdrawal);
    if (withdrawalSerial < depositSerial) {
        // Refuse takes the place of Begin. The outcome has no rows, so Total must not be called on
        // it.
        sink.Refuse();
        TermOutcome refused;
        refused.withdrawalBeforeDeposit = true;
        refused.product = product.product;
        return refused;
    }
    const int wholeMonths = WholeMonths(depositStart, withdrawal);
    // Both the product and the policy must ask for whole pricing; chooseRules is then not called.
    if (product.pricedWholeByRule && tables.Policy().flexible == FlexiblePricing::WholeHolding) {
        return BankFlexibleSchedule(inputs, depositSerial, withdrawalSerial, wholeMonths, amount,
                                    product, tables, sink);
    }
    const ScheduleRules rules = chooseRules(wholeMonths);
    return RunSchedule(inputs, rules, depositSerial, withdrawalSerial, depositStart, amount, tables,
                       sink);
}

// The term the holding reached: three months, six months or a year.
ScheduleRules ReachedTermRules(const TermProduct& product, int wholeMonths) {
    const auto rules = [&product](int termMonths, int terms) {
        return ScheduleRules{product, termMonths, terms};
    };
    if (wholeMonths == 0) {
        return rules(12, 1); // the twelve-month maturity always lies beyond: dropped
    }
    if (wholeMonths < 3) {
        return rules(12, 0);
    }
    // From here one term is completed and the rest is remainder: 8 months give a 6-month term and
    // about 2 months at the demand rate.
    if (wholeMonths < 6) {
        return rules(3, 1);
    }
    if (wholeMonths < 12) {
        return rules(6, 1);
    }
    return rules(12, 1);
}

} // namespace

// Terms are counted by integer division, so inputs.termMonths must not be 0: 14 months in 3-month
// terms give 4, and the last 2 months fall to the remainder. Without rollover the count is capped
// at 1.
TermOutcome RolledTermSchedule(const TermProduct& product, const Inputs& inputs,
                               const Tables& tables, ScheduleSink& sink) {
    return Calculate(product, inputs, tables, sink, [&](int wholeMonths) {
        int terms = wholeMonths / inputs.termMonths;
        if (!inputs.rollover) {
            terms = std::min(terms, 1);
        }
        return ScheduleRules{product, inputs.termMonths, terms};
    });
}

// The rows come back only in the outcome. The cap of 1 holds whatever inputs.rollover says, but
// RunSchedule still reads that flag to choose the overdue base.
TermOutcome SingleTermSchedule(const TermProduct& product, const Inputs& inputs,
                               const Tables& tables) {
    NoSink none;
    return Calculate(product, inputs, tables, none, [&](int wholeMonths) {
        return ScheduleRules{product, inputs.termMonths,
                             std::min(wholeMonths / inputs.termMonths, 1)};
    });
}

// Ignores inputs.termMonths: the term follows from the months held, unless Calculate prices the
// holding whole first.
TermOutcome ReachedTermSchedule(const TermProduct& product, const Inputs& inputs,
                                const Tables& tables, ScheduleSink& sink) {
    return Calculate(product, inputs, tables, sink,
                     [&](int wholeMonths) { return ReachedTermRules(product, wholeMonths); });
}

} // namespace calc
