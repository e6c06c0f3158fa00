/*
 * Supplies the steps the savings products share: checking what was entered, finding rates,
 * building the schedule and planning monthly deposits. A product opens its deposit, adds rows to a
 * SavingsSchedule and ends with Close, which turns the running sums into the total row and hands
 * the outcome over, so nothing may be added afterwards. For monthly products, PlanMonthlyDeposits
 * settles which deposits were made; the balance and interest functions then read that plan, and
 * the accrual functions turn it into weights by which AddAccrued spreads interest over tax
 * periods.
 */
#include "calc/SavingsParts.h"

#include "calc/DayCount.h"
#include "calc/ScheduleDates.h"
#include "rtl/convert.h"
#include "rtl/money.h"

#include <algorithm>
#include <set>

namespace calc {

// Only the five listed lengths have a year name: 24 gives 二年, while 18 and 48 fall through to 18个月
// and 48个月.
std::string TermText(int months) {
    struct Named {
        int months;
        const char* name;
    };
    static constexpr Named kNames[] = {
        {12, "一年"}, {24, "二年"}, {36, "三年"}, {60, "五年"}, {72, "六年"}};
    for (const Named& named : kNames) {
        if (named.months == months) {
            return named.name;
        }
    }
    return rtl::IntToStr(months) + "个月";
}

// No withdrawal date means the deposit is held to maturity. A withdrawal on the opening day itself
// passes.
rtl::DateSerial WithdrawalOf(const Inputs& inputs, rtl::DateSerial maturity) {
    const rtl::DateSerial withdrawal = inputs.withdrawal ? Serial(*inputs.withdrawal) : maturity;
    // A deposit made on 29 February starts on 1 March, as a time deposit does: a withdrawal
    // before its start is refused as the time deposit refuses it.
    if (withdrawal < OpeningOf(inputs)) {
        throw rtl::Exception(kWithdrawalBeforeDeposit);
    }
    return withdrawal;
}

long double AmountOf(const std::string& text, const std::string& field) {
    long double amount = 0;
    try {
        amount = rtl::StrToFloat(text);
    } catch (const rtl::EConvertError&) {
        throw rtl::EConvertError(field + "“" + text + "”不是金额：只写数字，例如10000或10000.50");
    }
    // Written as a negation so that a NaN, which fails every comparison, would be refused along
    // with zero and negative amounts.
    if (!(amount > 0)) {
        throw rtl::EConvertError(field + "要大于0");
    }
    // Amounts from here on are below 1e15, well inside 64 bits, so cutting one to whole yuan
    // cannot overflow.
    if (!(amount < 1e15L)) {
        throw rtl::EConvertError(field + "超出了本程序能算的金额");
    }
    return amount;
}

// Looks in the deposit table or the other products' table as the key says, through the index when
// there is one and the grid otherwise. An unreadable cell and a missing rate both end as
// UnknownRate, so a caller has one error to handle.
long double ListedRateOf(const Tables& tables, const char* product, const rates::RateKey& key,
                         rtl::DateSerial date) {
    const bool deposit = key.product == rates::RateProduct::Deposit;
    const Zdyzh::Grid& table = deposit ? tables.rates : tables.ProductRates();
    const rates::RateIndex* index = deposit ? tables.rateIndex : tables.productRateIndex;
    std::optional<long double> rate;
    try {
        rate = index ? rates::ListedRate(*index, date, key, tables.Policy().effective)
                     : rates::ListedRate(table, date, key, tables.Policy().effective);
    } catch (const rates::BadCell& bad) {
        // The table is told by address, not by the key: should ProductRates() return the deposit
        // grid itself, the flag is false for a product's key too.
        throw UnknownRate(BadCellMessage(tables, &table != &tables.rates, bad) +
                          "：请输入存单上的利率");
    }
    if (rate) {
        return *rate;
    }
    // A notice key's term counts days and the others count months, so 7 reads 7天通知 here and 7个月
    // through TermText.
    const std::string term = key.product == rates::RateProduct::Notice
                                 ? rtl::IntToStr(key.term) + "天通知"
                                 : TermText(key.term);
    throw UnknownRate(tables.rateSetName + "中没有" + product + term + "在" +
                      rtl::IsoDate(rtl::DecodeDate(date)) + "的利率：请输入存单上的利率");
}

// A rate the saver entered wins without any lookup, so a deposit can be priced even where the
// table has no rate for it.
long double CertificateRate(const Inputs& inputs, const Tables& tables, const char* product,
                            const rates::RateKey& key, rtl::DateSerial date) {
    return inputs.rate ? *inputs.rate : ListedRateOf(tables, product, key, date);
}

// Term 0 is how the deposit table is asked for the demand rate.
long double DemandRate(const Tables& tables, rtl::DateSerial date) {
    return DepositRate(tables, date, 0, tables.Policy().effective);
}

// Counted from the start each time, not from the previous due day, so a day cut short by one month
// cannot shift the later ones. Number 3 at every 3 months is the start plus 9 months.
rtl::DateSerial DrawnDeposit::Due(int number, int everyMonths) const {
    return MaturityAfter(start, number * everyMonths);
}

// Gives the table's rate even when the saver entered one, unlike CertificateRate.
long double InstalmentRateOf(const char* product, const Inputs& inputs, const Tables& tables) {
    return ListedRateOf(tables, product, {rates::RateProduct::Instalment, inputs.termMonths},
                        OpeningOf(inputs));
}

// The amount, the minimum and the dates are checked before any rate is looked up, so a wrong entry
// is reported ahead of an unknown rate. The caller must have made sure that everyMonths is not
// zero, since the term is divided by it.
DrawnDeposit OpenDrawnDeposit(const char* product, const Inputs& inputs, const Tables& tables,
                              long double minimum) {
    const long double amount = AmountOf(inputs.amount, "存入金额");
    if (amount < minimum) {
        throw DepositRuleBroken(std::string(product) + "起存金额为" +
                                rtl::IntToStr(static_cast<std::int64_t>(minimum)) + "元");
    }
    const rtl::Ymd start = DepositStart(inputs.deposit);
    const rtl::DateSerial opened = Serial(start);
    const rtl::DateSerial maturity = MaturityAfter(start, inputs.termMonths);
    const rtl::DateSerial withdrawal = WithdrawalOf(inputs, maturity);
    // The principal that earns interest is cut to whole yuan while the amount keeps its fen:
    // 5000.80 earns on 5000. The term rate is that of the opening day, the demand rate that of the
    // withdrawal day.
    return {amount,
            rtl::TruncToInt64(amount),
            start,
            opened,
            maturity,
            withdrawal,
            CertificateRate(inputs, tables, product,
                            {rates::RateProduct::Instalment, inputs.termMonths}, opened),
            DemandRate(tables, withdrawal),
            inputs.termMonths / inputs.everyMonths};
}

SavingsSchedule::SavingsSchedule(const Product& product, const Tables& tables, std::size_t rows)
    : tables_(tables) {
    // The outcome keeps a pointer, so the product must outlive it; the catalogue's constants do.
    outcome_.product = &product;
    outcome_.rows.reserve(tables.totalsOnly ? 1 : rows);
}

void SavingsSchedule::AddAccrued(RowKind kind, std::string label, rtl::DateSerial start,
                                 rtl::DateSerial end, long double rate, long double interest,
                                 const std::function<std::vector<Accrual>()>& accruals,
                                 bool taxExempt) {
    const long double paid = Paid(interest, Payment::AtEnd);
    const std::vector<rtl::DateSerial>& taxDates = tables_.tax.dates;
    // A change on the first or last day does not split the span; only one strictly inside does.
    // The accruals callback is run only in that case, which spares the work for most spans.
    const bool oneTaxPeriod =
        std::none_of(taxDates.begin(), taxDates.end(),
                     [&](rtl::DateSerial date) { return start < date && date < end; });
    long double tax = 0;
    if (!taxExempt) {
        const std::vector<Accrual> stretches = oneTaxPeriod ? std::vector<Accrual>() : accruals();
        long double weights = 0;
        for (const Accrual& accrual : stretches) {
            weights += accrual.weight;
        }
        // Covers both the unsplit span and stretches that all weigh nothing, where the shares
        // below would divide by zero.
        if (weights == 0) {
            tax = TaxOn(start, end, paid, Payment::AtEnd);
        } else {
            // Each stretch is taxed on its share of the interest: 100 over weights 1 and 3 is
            // taxed as 25 in the first stretch and 75 in the second.
            for (const Accrual& accrual : stretches) {
                tax +=
                    rates::TaxOnInterest(accrual.from, accrual.to, paid * accrual.weight / weights,
                                         taxDates, tables_.tax.rates);
            }
        }
    }
    AddWorkedOut(kind, 0, 0, std::move(label), start, end, end - start, rate, paid, tax, 0);
}

// The rows of interest paid at the end are credited as one sum, to the fen: each row shows the
// fen its part brings the running sum to, so that the rows add up to the total.
void SavingsSchedule::ShowRowsToTheFen() {
    long double interest = 0;
    long double tax = 0;
    long double shownInterest = 0;
    long double shownTax = 0;
    for (ScheduleRow& row : outcome_.rows) {
        if (row.kind == RowKind::Fee) {
            continue;
        }
        interest += row.interest;
        tax += row.tax;
        // Two rows of 1.004 bring the sum to 1.00 and then 2.01, so they show 1.00 and 1.01;
        // rounded on their own they would add up to 2.00.
        const long double interestSoFar = rtl::RoundMoney(interest);
        const long double taxSoFar = rtl::RoundMoney(tax);
        // The difference of two rounded sums is rounded again to drop the binary remainder the
        // subtraction may leave.
        row.interest = rtl::RoundMoney(interestSoFar - shownInterest);
        row.tax = rtl::RoundMoney(taxSoFar - shownTax);
        shownInterest = interestSoFar;
        shownTax = taxSoFar;
    }
}

TermOutcome SavingsSchedule::Close(long double principal, rtl::DateSerial start,
                                   rtl::DateSerial end) {
    const RulePolicy& policy = tables_.Policy();
    const long double interest = policy.Credited(interest_);
    const long double tax = policy.Credited(tax_);
    const long double charged = charged_;
    // This must run before the total row is added, or the total would be taken as one more part of
    // the running sum.
    if (policy.creditsToTheFen) {
        ShowRowsToTheFen();
    }
    // The charges are added, not subtracted, so a fee lowers the result only when it was recorded
    // as a negative sum.
    const long double afterTax = principal + rtl::ShowMoney(interest, outcome_.interest) -
                                 rtl::ShowMoney(tax, outcome_.tax) + rtl::RoundMoney(charged);
    outcome_.rows.push_back(
        {RowKind::Total, 0, 0, "合计", start, end, end - start, 0, interest, tax, afterTax});
    rtl::WriteMoney(afterTax, outcome_.afterTax);
    // A member is not moved by a plain return; the explicit move avoids copying the rows and
    // leaves this schedule spent.
    return std::move(outcome_);
}

// Adds nothing for a withdrawal on or before maturity. Interest runs on the principal cut to whole
// yuan.
void AddOverdue(SavingsSchedule& schedule, long double principal, rtl::DateSerial maturity,
                rtl::DateSerial withdrawal, long double demandRate) {
    if (withdrawal > maturity) {
        schedule.Add(
            RowKind::Remainder, "逾期", maturity, withdrawal, demandRate,
            DayInterestOnPercent(rtl::TruncToInt64(principal), demandRate, withdrawal - maturity),
            Payment::AtEnd);
    }
}

// Counts monthly amounts, not entries: a deposit that also makes up a missed month counts 2.
int MonthlyPlan::Count() const {
    int count = 0;
    for (const MonthlyDeposit& deposit : deposits) {
        count += deposit.count;
    }
    return count;
}

// Only month 0 uses the shifted start. Opened on 29 February, the first deposit falls on 1 March
// but the next on 29 March, counted from the date entered.
rtl::DateSerial DueDay(const rtl::Ymd& opening, int month) {
    return month == 0 ? Serial(DepositStart(opening)) : Serial(MonthsAfter(opening, month));
}

namespace {

// The due days of a monthly product's deposits, month after month from the opening, as DueDay
// gives them: walked a month at a time rather than each worked out from the opening.
class DueDays {
  public:
    explicit DueDays(const rtl::Ymd& opening)
        : opening_(opening), year_(opening.year), month_(opening.month),
          firstOfMonth_(rtl::EncodeDate(opening.year, opening.month, 1)) {}

    // The due day of the next month, from month 0.
    rtl::DateSerial Next() {
        const int month = count_++;
        if (month == 0) {
            return DueDay(opening_, 0);
        }
        // The length added is that of the month being left, so this comes before the month moves
        // on. From 31 January the first of the month goes to 1 February and the due day to the
        // 28th or 29th; the next is 31 March again, as the day is taken from the opening each
        // time.
        firstOfMonth_ += rtl::DaysInMonth(year_, month_);
        if (++month_ > 12) {
            month_ = 1;
            ++year_;
        }
        if (year_ > 9999) {
            return DueDay(opening_, month); // raises, as a day beyond the calendar does
        }
        return firstOfMonth_ + std::min(opening_.day, rtl::DaysInMonth(year_, month_)) - 1;
    }

  private:
    rtl::Ymd opening_;
    int year_;
    int month_;
    rtl::DateSerial firstOfMonth_;
    int count_ = 0;
};

} // namespace

MonthlyPlan PlanMonthlyDeposits(const rtl::Ymd& opening, int deposits, rtl::DateSerial withdrawal,
                                const std::vector<rtl::Ymd>& missed) {
    // A set, so a month listed twice counts once and the order of the list does not matter.
    std::set<int> missedMonths;
    for (const rtl::Ymd& month : missed) {
        // Months since the opening, whatever the day: opened in November 2024, February 2025 gives
        // 12 + (2 - 11) = 3. Month 0 is refused, since the opening deposit cannot be missed.
        const int index = (month.year - opening.year) * 12 + (month.month - opening.month);
        if (index < 1 || index >= deposits) {
            throw ImpossibleInput(rtl::IntToStr(month.year) + "年" + rtl::IntToStr(month.month) +
                                  "月不是开户后应存入的月份（第2至第" + rtl::IntToStr(deposits) +
                                  "次存入）");
        }
        missedMonths.insert(index);
    }
    const auto isMissed = [&](int month) {
        return !missedMonths.empty() && missedMonths.count(month) > 0;
    };
    int madeUp = -1; // the one missed month made up in the next
    MonthlyPlan plan;
    plan.deposits.reserve(static_cast<std::size_t>(std::max(deposits, 0)));
    DueDays dueDays(opening);
    for (int month = 0; month < deposits; ++month) {
        const rtl::DateSerial date = dueDays.Next();
        // The opening deposit is made whatever the withdrawal day; a later one due on or after
        // it is not.
        if (month > 0 && date >= withdrawal) {
            break;
        }
        if (isMissed(month)) {
            // Only one missed month can be made up, and only if the next one is neither missed nor
            // past the last deposit. With months 3 and 7 missed, month 4 counts 2 and month 7 is
            // the breach; with 3 and 4 missed, 3 is the breach and 4 is made up in 5. Later misses
            // leave the first breach standing.
            if (madeUp < 0 && month + 1 < deposits && !isMissed(month + 1)) {
                madeUp = month;
            } else if (plan.breach < 0) {
                plan.breach = month;
            }
            continue;
        }
        plan.deposits.push_back({month, date, madeUp >= 0 && madeUp == month - 1 ? 2 : 1});
    }
    return plan;
}

namespace {

// The balance of a number of monthly deposits, in whole yuan. A monthly amount of whole yuan (the
// usual) is multiplied in integers, with no figure cut each month: the product is exact, so
// cutting it to the yuan would change nothing.
class WholeYuanBalance {
  public:
    // An amount with fen, a negative one or one too large leaves wholeYuan_ at -1, which sends Of
    // to the other branch. There the product is cut, not each deposit: 3 times 100.50 is 301, not
    // 300.
    explicit WholeYuanBalance(long double monthly) : monthly_(monthly) {
        constexpr long double kWholeLimit = 4294967296.0L; // 2^32: any count's product fits
        if (monthly >= 0 && monthly < kWholeLimit) {
            const std::int64_t whole = rtl::TruncToInt64(monthly);
            if (static_cast<long double>(whole) == monthly) {
                wholeYuan_ = whole;
            }
        }
    }
    std::int64_t Of(int count) const {
        return wholeYuan_ >= 0 && count >= 0 ? wholeYuan_ * count
                                             : rtl::TruncToInt64(monthly_ * count);
    }

  private:
    long double monthly_;
    std::int64_t wholeYuan_ = -1;
};

} // namespace

// Adds up the balance standing in each month before end: 1000 a month over three months gives 1000
// + 2000 + 3000 = 6000. A month without a deposit counts the previous balance again.
long double BalanceMonths(const MonthlyPlan& plan, long double monthly, int end) {
    const WholeYuanBalance balanceOf(monthly);
    long double total = 0;
    int count = 0;
    long double balance = 0; // of the deposits counted, in whole yuan
    std::size_t next = 0;
    for (int month = 0; month < end; ++month) {
        bool deposited = false;
        // One pass is enough because the plan lists its deposits in month order.
        while (next < plan.deposits.size() && plan.deposits[next].month == month) {
            count += plan.deposits[next++].count;
            deposited = true;
        }
        if (deposited) {
            balance = static_cast<long double>(balanceOf.Of(count));
        }
        total += balance;
    }
    return total;
}

// Each balance earns from its deposit's day to the next deposit or the end. The count starts at
// zero, so deposits before first are left out of the balance as well. No deposit from first on may
// be dated after end, as the days are not held at zero.
long double InterestByDays(const MonthlyPlan& plan, std::size_t first, long double monthly,
                           rtl::DateSerial end, long double rate) {
    const WholeYuanBalance balanceOf(monthly);
    long double interest = 0;
    int count = 0;
    for (std::size_t i = first; i < plan.deposits.size(); ++i) {
        count += plan.deposits[i].count;
        const rtl::DateSerial stop =
            i + 1 < plan.deposits.size() ? std::min(plan.deposits[i + 1].date, end) : end;
        interest += DayInterestOnPercent(balanceOf.Of(count), rate, stop - plan.deposits[i].date);
    }
    return interest;
}

// Weighs each month by its balance alone, whatever its length, in step with BalanceMonths: weights
// 1000, 2000 and 3000 split an interest of 60 into 10, 20 and 30.
std::vector<Accrual> MonthlyAccruals(const MonthlyPlan& plan, long double monthly, int end,
                                     const rtl::Ymd& opening, rtl::DateSerial endDay) {
    std::vector<Accrual> accruals;
    int count = 0;
    std::size_t next = 0;
    for (int month = 0; month < end; ++month) {
        while (next < plan.deposits.size() && plan.deposits[next].month == month) {
            count += plan.deposits[next++].count;
        }
        // The last month runs to endDay, so the stretches leave no gap before it.
        const rtl::DateSerial to =
            month + 1 < end ? std::min(DueDay(opening, month + 1), endDay) : endDay;
        accruals.push_back({DueDay(opening, month), to,
                            static_cast<long double>(rtl::TruncToInt64(monthly * count))});
    }
    return accruals;
}

// Weighs each stretch by balance times days, in step with InterestByDays: 1000 for 31 days and
// 2000 for 30 weigh 31000 and 60000. The rate is left out because, being the same throughout, it
// would cancel in the shares.
std::vector<Accrual> StretchAccruals(const MonthlyPlan& plan, std::size_t first,
                                     long double monthly, rtl::DateSerial end) {
    std::vector<Accrual> accruals;
    int count = 0;
    for (std::size_t i = first; i < plan.deposits.size(); ++i) {
        count += plan.deposits[i].count;
        const rtl::DateSerial stop =
            i + 1 < plan.deposits.size() ? std::min(plan.deposits[i + 1].date, end) : end;
        accruals.push_back({plan.deposits[i].date, stop,
                            static_cast<long double>(rtl::TruncToInt64(monthly * count)) *
                                static_cast<long double>(stop - plan.deposits[i].date)});
    }
    return accruals;
}

} // namespace calc
