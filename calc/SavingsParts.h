#pragma once
// The parts the savings products are built from: the rate lookups, the dates of a product's
// deposits, drawings and maturity, and the schedule each product fills row by row.

#include "calc/Deposit.h"
#include "calc/Savings.h"
#include "rates/Rates.h"
#include "rtl/convert.h"
#include "rtl/money.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calc {

// The terms of the savings products that run one, three or five years.
inline constexpr Offer kSavingsYears[] = {{12, "一年"}, {36, "三年"}, {60, "五年"}};

// The withdrawal day: the one given, or maturity; never before the deposit.
rtl::DateSerial WithdrawalOf(const Inputs& inputs, rtl::DateSerial maturity);

// The certificate's rate: the one typed, or the one the set lists for the key on the opening day
// (UnknownRate naming the product, the term, the date and the set when it lists none).
long double CertificateRate(const Inputs& inputs, const Tables& tables, const char* product,
                            const rates::RateKey& key, rtl::DateSerial date);
// A rate the set lists, from the product rates (or, for the deposit columns, the rate table).
long double ListedRateOf(const Tables& tables, const char* product, const rates::RateKey& key,
                         rtl::DateSerial date);
// The demand rate in force on the day, in per cent.
long double DemandRate(const Tables& tables, rtl::DateSerial date);

// What a lump sum with a term and an interval (整存零取, 存本取息) works from.
struct DrawnDeposit {
    long double amount;     // as typed
    std::int64_t principal; // in whole yuan, which earn interest
    rtl::Ymd start;         // where the terms count from
    rtl::DateSerial opened;
    rtl::DateSerial maturity;
    rtl::DateSerial withdrawal;
    long double rate;   // the certificate's, per cent
    long double demand; // the withdrawal day's demand rate, per cent
    int intervals;      // drawings or payouts over the term

    // The day of the number'th drawing or payout.
    rtl::DateSerial Due(int number, int everyMonths) const;
};
// Checks the form and the minimum ("<product>起存金额为<minimum>元" below it) and reads the rest.
DrawnDeposit OpenDrawnDeposit(const char* product, const Inputs& inputs, const Tables& tables,
                              long double minimum);
// The listed rate the 零存整取 family (零存整取, 整存零取, 存本取息) shares for the term, on the
// opening day.
long double InstalmentRateOf(const char* product, const Inputs& inputs, const Tables& tables);

// A stretch of days over which a balance earns interest, weighted by what it earns.
struct Accrual {
    rtl::DateSerial from;
    rtl::DateSerial to;
    long double weight;
};

// How a row's interest reaches the saver: with the rest at the final withdrawal (the total is
// credited once), credited or paid with the row itself, or paid out (always to the fen).
enum class Payment { AtEnd, WithRow, PaidOut };

// A product's schedule, row by row, closed with the total row and the summary.
class SavingsSchedule {
  public:
    // rows: about how many rows it will have, room made for them at once.
    SavingsSchedule(const Product& product, const Tables& tables, std::size_t rows = 4);

    // A row of interest earned from start to end at the annual rate in per cent; its tax is
    // shared out over the tax periods by days, unless the row is exempt.
    // Inline, as are Paid and TaxOn: a row's figures passed to a call go through memory, and
    // an x87 figure read back from there stalls.
    void Add(RowKind kind, std::string label, rtl::DateSerial start, rtl::DateSerial end,
             long double rate, long double interest, Payment payment, bool taxExempt = false) {
        const long double paid = Paid(interest, payment);
        const long double tax = taxExempt ? 0 : TaxOn(start, end, paid, payment);
        AddWorkedOut(kind, 0, 0, std::move(label), start, end, end - start, rate, paid, tax, 0);
    }
    // A row whose interest accrues unevenly over its days: each stretch from..to earns its weight's
    // share of it, and the tax of each share falls in the tax periods of its own days. The
    // stretches are worked out only where the row's days lie in more than one tax period.
    void AddAccrued(RowKind kind, std::string label, rtl::DateSerial start, rtl::DateSerial end,
                    long double rate, long double interest,
                    const std::function<std::vector<Accrual>()>& accruals, bool taxExempt = false);
    // A row whose interest and tax are already worked out, given as its fields: it is made in its
    // place among the outcome's rows, as a row of figures just worked out is costly to move. Its
    // figures join the totals as it comes, in the schedule's order.
    template <typename... Fields> void AddWorkedOut(Fields&&... fields) {
        if (tables_.totalsOnly) {
            Count(ScheduleRow(std::forward<Fields>(fields)...));
        } else {
            Count(outcome_.rows.emplace_back(std::forward<Fields>(fields)...));
        }
    }
    // A numbered row's label, "第3次取息"; none where the rows are not kept.
    std::string NumberedLabel(std::string_view before, int number, std::string_view after) const {
        return tables_.totalsOnly ? std::string() : rtl::NumberedText(before, number, after);
    }
    // The tax on interest earned from start to end, as a row of that payment bears it.
    long double TaxOn(rtl::DateSerial start, rtl::DateSerial end, long double interest,
                      Payment payment) const {
        const long double tax =
            rates::TaxOnInterest(start, end, interest, tables_.tax.dates, tables_.tax.rates);
        return payment == Payment::AtEnd ? tax : tables_.Policy().Credited(tax);
    }
    long double Paid(long double amount, Payment payment) const {
        switch (payment) {
        case Payment::AtEnd:
            return amount;
        case Payment::WithRow:
            return tables_.Policy().Credited(amount);
        case Payment::PaidOut:
            break;
        }
        return rtl::RoundMoney(amount);
    }

    // The total row and the summary: the principal returned with the interest after tax.
    TermOutcome Close(long double principal, rtl::DateSerial start, rtl::DateSerial end);

  private:
    void Count(const ScheduleRow& row) {
        (row.kind == RowKind::Fee ? charged_ : interest_) += row.interest;
        tax_ += row.tax;
    }
    void ShowRowsToTheFen();
    const Tables& tables_;
    TermOutcome outcome_;
    long double interest_ = 0;
    long double tax_ = 0;
    long double charged_ = 0; // the fees, as negative interest
};

// An amount of a savings product as typed, in yuan: a number above 0 and below 10^15 (what the
// program's money format holds to the fen). Anything else raises EConvertError naming the field:
// "<field>“1,000”不是金额：只写数字，例如10000或10000.50", "<field>要大于0",
// "<field>超出了本程序能算的金额".
long double AmountOf(const std::string& text, const std::string& field);

// The principal left after maturity earns the withdrawal day's demand rate, taxed; no row when
// the withdrawal is at maturity.
void AddOverdue(SavingsSchedule& schedule, long double principal, rtl::DateSerial maturity,
                rtl::DateSerial withdrawal, long double demandRate);

// A month's deposits of a monthly product: one, or two when the month before was missed and is
// made up in this one.
struct MonthlyDeposit {
    int month; // from 0, the opening month
    rtl::DateSerial date;
    int count;
};

// The deposits made before the withdrawal, month by month, and the first month missed and not
// made up (none: -1).
struct MonthlyPlan {
    std::vector<MonthlyDeposit> deposits;
    int breach = -1;
    int Count() const;
};

// The day a monthly product's deposit of that month (from 0) falls due: the opening deposit on
// the start (1 March for one opened on 29 February), the others on the opening day's date of
// their month, or its last day.
rtl::DateSerial DueDay(const rtl::Ymd& opening, int month);

// A monthly product's deposits over its term, counted from the opening day's month: one missed
// month may be made up in the next; a second missed month, or one whose next month is missed too
// or lies beyond the last deposit, is a breach.
MonthlyPlan PlanMonthlyDeposits(const rtl::Ymd& opening, int deposits, rtl::DateSerial withdrawal,
                                const std::vector<rtl::Ymd>& missed);

// The balance-months of the deposits before month `end`, each month's balance in whole yuan: the
// 累计月积数 times the monthly amount.
long double BalanceMonths(const MonthlyPlan& plan, long double monthly, int end);
// How those balance-months accrue: each month's balance over its month, from its due day to the
// next (the last to the end day).
std::vector<Accrual> MonthlyAccruals(const MonthlyPlan& plan, long double monthly, int end,
                                     const rtl::Ymd& opening, rtl::DateSerial endDay);
// Interest by days on the deposits from the first'th on, each stretch's balance in whole yuan, to
// the end day, at the annual rate in per cent.
long double InterestByDays(const MonthlyPlan& plan, std::size_t first, long double monthly,
                           rtl::DateSerial end, long double rate);
// How that interest accrues: each stretch's balance over its days.
std::vector<Accrual> StretchAccruals(const MonthlyPlan& plan, std::size_t first,
                                     long double monthly, rtl::DateSerial end);

} // namespace calc
