#pragma once
// The term schedules of a lump-sum time deposit and of a flexible deposit. The calculation hands
// each row to a sink as soon as the row is complete, then returns the whole typed result: one row
// per completed term, the remainder at the demand rate, the totals and the summary line.
// ScheduleGrid.h writes such rows into the result grid.

#include "calc/Deposit.h"
#include "calc/Inputs.h"
#include "calc/ScheduleDates.h"
#include "calc/Tables.h"
#include "rtl/dates.h"

#include <optional>
#include <string>
#include <vector>

namespace calc {

struct Product; // Catalogue.h: a schedule carries the product it was worked out for

inline constexpr char kWithdrawalBeforeDeposit[] = "错误（取款日期早于存款日期）！";

// Whole: a flexible deposit under the banks' rules, priced as one stretch. The savings products
// add Early (drawn before maturity at the demand rate), Demand (deposits or a part priced at the
// demand rate inside the term), Payout (interest paid out during the term) and Fee (a charge,
// as a negative amount in the interest column, never counted as interest).
enum class RowKind { Term, Remainder, Whole, Total, Early, Demand, Payout, Fee };

struct ScheduleRow {
    RowKind kind = RowKind::Term;
    int term = 0;       // the term's number from 1 (terms only)
    int termMonths = 0; // the months the term's rate is priced for (terms only)
    std::string label;  // as the schedule shows it
    rtl::DateSerial start = 0;
    rtl::DateSerial end = 0;
    int days = 0;
    long double rate = 0; // annual, in per cent, as shown (none on the total row)
    long double interest = 0;
    long double tax = 0;
    long double principal = 0; // principal with interest after tax once the row is credited
};

// Receives the rows of one calculation as they are worked out.
class ScheduleSink {
  public:
    virtual ~ScheduleSink() = default;
    // The schedule begins; it will have at most that many term rows.
    virtual void Begin(const Product& product, int terms) = 0;
    virtual void Add(const ScheduleRow& row) = 0;
    // The withdrawal lies before the deposit: there is no schedule.
    virtual void Refuse() = 0;
};

// Keeps nothing: the typed result is all the caller wants.
class NoSink : public ScheduleSink {
  public:
    void Begin(const Product&, int) override {}
    void Add(const ScheduleRow&) override {}
    void Refuse() override {}
};

struct TermOutcome {
    // The withdrawal lies before the deposit: nothing was computed, and the caller shows
    // kWithdrawalBeforeDeposit.
    bool withdrawalBeforeDeposit = false;
    // The total after tax alone, as the summary shows it; empty when withdrawalBeforeDeposit.
    std::string afterTax;
    // The total row's interest and tax as shown.
    std::string interest;
    std::string tax;
    const Product* product = nullptr;
    // The term rows, the remainder row and the total row, in the schedule's order.
    std::vector<ScheduleRow> rows;

    const ScheduleRow& Total() const { return rows.back(); }
    // "本息合计（税后）：<total>元"; empty when withdrawalBeforeDeposit. Made when asked, as a
    // batch of many rows shows none.
    std::string Summary() const {
        return afterTax.empty() ? std::string() : "本息合计（税后）：" + afterTax + "元";
    }
};

// What a product hands the term engine: itself, which the outcome carries; the label of a row of
// one of its terms ("第1期", "期内(6个月)", "到期"); and how its terms are priced.
struct TermProduct {
    const Product* product;
    std::string (*termLabel)(const ScheduleRow& row);
    // The share of a term's interest it earns: all of it, or a flexible deposit's 60 per cent of
    // the rate of the term its holding reached.
    long double interestShare = 1.0L;
    // The saver may decline rollover, and the overdue days then earn as the rules say.
    bool declinesRollover = true;
    // The rules that price a holding whole (WholeHolding) price this product so.
    bool pricedWholeByRule = false;
};

// Errors (an amount that is no number, a missing rate, an amount beyond 64-bit yuan) raise; the
// sink keeps the rows it was handed up to then.
// Term after term, rolled over at maturity unless the inputs say otherwise.
TermOutcome RolledTermSchedule(const TermProduct& product, const Inputs& inputs,
                               const Tables& tables, ScheduleSink& sink);
// No term of its own: the holding reaches a term of three months, six months or a year.
TermOutcome ReachedTermSchedule(const TermProduct& product, const Inputs& inputs,
                                const Tables& tables, ScheduleSink& sink);
// One term of any length at the certificate's rate, never rolled over, for the product.
TermOutcome SingleTermSchedule(const TermProduct& product, const Inputs& inputs,
                               const Tables& tables);

} // namespace calc
