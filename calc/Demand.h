#pragma once
// Demand deposits: interest with quarterly settlement, and the ledger worked out in the result
// grid (two heading rows, then entries of date YYYYMMDD, summary, amount and balance in columns
// 1 to 4; a "结息" row closes it with the interest settled up to its date).

#include "calc/Tables.h"
#include "rtl/dates.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace calc {

inline constexpr char kFillInLedger[] = "请填写存入和支取情况后计算！";
inline constexpr char kSettlementSummary[] = "结息";

// The settlement list the window shows: the date serials of the program's settlement days (the
// 21st of March, June, September and December of 1991 to 2100), as five-digit texts, earliest
// first. The calculations take their settlement days from the rules (RulePolicy).
std::vector<std::string> SettlementListItems();

// The interest after tax that a balance earns from start to end. The span is cut at every
// settlement day of the rules inside it; each segment earns on the whole yuan of the balance at
// the demand rate in force before the segment's end, and at each settlement day the segment's
// interest after tax joins the balance.
long double DemandInterest(const Tables& tables, rtl::DateSerial start, rtl::DateSerial end,
                           long double balance);

// The same span's interest before tax and its tax, each summed over the segments.
struct DemandEarnings {
    long double interest;
    long double tax;
};
DemandEarnings DemandEarningsOf(const Tables& tables, rtl::DateSerial start, rtl::DateSerial end,
                                long double balance);

// A balance left on demand from start and settled at end, as a ledger of that one deposit and a
// settlement row works it out under the rules: what it earned, and the balance after the credit.
// The ledger's column of balances; the columns before it hold the entries the saver types, from
// its first row on (the rows above hold the field types and the headings).
inline constexpr int kLedgerBalanceColumn = 4;
inline constexpr int kLedgerFirstRow = 2;

struct SettledBalance {
    DemandEarnings earned;
    long double closing;
};
SettledBalance SettledOnDemand(const Tables& tables, rtl::DateSerial start, rtl::DateSerial end,
                               long double balance);

enum class LedgerOutcome { WorkedOut, FirstEntryMissing };

// The ledger as the window shows it: its rows without the row numbers of column 0, which the
// window keeps out of sight.
Zdyzh::Grid LedgerAsShown(const Zdyzh::Grid& ledger);

// One entry of a worked-out ledger.
struct LedgerEntry {
    int number = 0;           // 1 for the first line
    std::string date;         // as typed, YYYYMMDD
    std::string summary;      // as typed; kSettlementSummary on the settlement row
    long double amount = 0;   // as typed; on the settlement row, the interest after tax credited
    long double balance = 0;  // after the entry
    long double interest = 0; // earned since the entry above, before tax
    long double tax = 0;
    bool settlement = false;
};

// An entry as typed: its date (YYYYMMDD), summary and amount; a settlement line ("结息") takes
// the interest settled as its amount.
struct LedgerLine {
    std::string date;
    std::string summary;
    std::string amount;
    bool settlement = false;
};

// A ledger as the saver keeps it: the headings over its columns (date, summary, amount,
// balance) and its lines.
struct Ledger {
    std::vector<std::string> headings;
    std::vector<LedgerLine> lines;
};

// The ledger of a grid: its headings in row 1, its lines from row 2, columns 1 to 3.
Ledger LedgerOf(const Zdyzh::Grid& grid);
// One line of a ledger from its row's cells: date, summary and amount in columns 1 to 3.
LedgerLine LedgerLineOf(std::span<const std::string_view> cells);
// The grid row of the entry with that number.
int LedgerGridRow(int number);

struct LedgerResult {
    LedgerOutcome outcome = LedgerOutcome::WorkedOut;
    std::vector<LedgerEntry> entries;
    // Every line as it now reads (the settlement's amount credited) with the balance it shows,
    // empty where the run did not reach.
    std::vector<LedgerLine> lines;
    std::vector<std::string> balances;
};

// What a line of a ledger shows once worked out: its amount as it now reads (the settlement's
// credit, or nothing on a settlement line the run did not reach), its balance (empty where the
// run did not reach) and the entry it makes, if any.
struct ShownLine {
    std::string amount;
    std::string balance;
    std::optional<LedgerEntry> entry;
};

// A ledger worked out a line at a time, each entry from the one before, so that a ledger of any
// length needs none of its lines kept: what a line shows is known once it is given. Lines come in
// order from the first; faults raise at the line that has them.
class LedgerRun {
  public:
    // settles: whether a settlement line ("结息") comes anywhere in the ledger: the line after
    // the last entry then shows the settlement.
    LedgerRun(const Tables& tables, bool settles);
    ~LedgerRun();
    LedgerRun(const LedgerRun&) = delete;
    LedgerRun& operator=(const LedgerRun&) = delete;

    ShownLine Next(const LedgerLine& line);
    // FirstEntryMissing once the first line lacks its date or amount: nothing is worked out.
    LedgerOutcome Outcome() const;

  private:
    // The run stops at the line after the last entry, which shows the settlement when there is
    // one.
    void Stop(const LedgerLine& line, ShownLine& shown);

    struct Account; // how the rules settle the balances
    const Tables& tables_;
    std::unique_ptr<Account> account_;
    bool settles_;
    bool settlementCleared_ = false;
    enum class State { First, Running, Stopped, FirstEntryMissing } state_ = State::First;
    int number_ = 0; // of the last line given
    std::string lastDate_;
    std::string lastShown_;
};

// Receives what the ledger shows, by entry number, as it is worked out.
class LedgerSink {
  public:
    virtual ~LedgerSink() = default;
    // Every balance an earlier run showed, so none is left standing where this run stops short.
    virtual void ClearBalances() = 0;
    // The settlement line's amount, which the settlement replaces.
    virtual void ClearAmount(int number) = 0;
    virtual void Balance(int number, const std::string& shown) = 0;
    virtual void Settlement(int number, const std::string& net, const std::string& closing) = 0;
};

// The one writer of a worked-out ledger into the grid: balances in column 4, the settlement's
// amount in column 3.
class LedgerGridWriter : public LedgerSink {
  public:
    explicit LedgerGridWriter(Zdyzh::Grid& grid) : grid_(grid) {}
    void ClearBalances() override;
    void ClearAmount(int number) override;
    void Balance(int number, const std::string& shown) override;
    void Settlement(int number, const std::string& net, const std::string& closing) override;

  private:
    Zdyzh::Grid& grid_;
};

// Works out the typed lines, handing what they show to the sink as it comes. FirstEntryMissing
// (no date or amount on the first line) hands on nothing. Conversion errors raise and leave
// what was handed on.
LedgerResult WorkOutLedger(std::vector<LedgerLine> lines, const Tables& tables, LedgerSink& sink);

// Writes each entry's running balance and, where a settlement row closes the ledger, its settled
// interest and closing balance, and returns the entries worked out. FirstEntryMissing (no date or
// amount in row 2) changes nothing; the caller shows kFillInLedger. Otherwise the balances of an
// earlier run are cleared first; conversion errors raise and leave what this run wrote.
LedgerResult WorkOutLedger(Zdyzh::Grid& grid, const Tables& tables);
LedgerOutcome CalcDemandLedger(Zdyzh::Grid& grid, const Tables& tables);

} // namespace calc
