/*
 * Works out what a demand balance earns between two dates, and runs a saver's ledger line by line
 * on top of that. LedgerRun::Next is the centre: it carries the last shown balance to the new
 * line's date through a LedgerAccount, adds the line's amount, and remembers the date and rounded
 * balance for the next line. The rules in Tables pick the account: StretchAccount uses the segment
 * loop of DemandEarningsOf, CreditedAccount a running BankDemandAccount. Lines must come in order,
 * since each is worked out from the one before. WorkOutLedger feeds the run and hands its results
 * to a LedgerSink.
 */
#include "calc/Demand.h"

#include "calc/BankDemand.h"
#include "calc/DayCount.h"

#include "rtl/convert.h"
#include "rtl/errors.h"
#include "rtl/gbk.h"
#include "rtl/money.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace calc {

namespace {

// Where the segment that starts at segmentStart ends: the next settlement day after it, when
// that day is not later than the span's end; otherwise the span's end.
rtl::DateSerial SegmentEnd(const RulePolicy& policy, rtl::DateSerial segmentStart,
                           rtl::DateSerial end) {
    // A segment that starts on a settlement day runs to the following one, because nextSettlement
    // looks past the day it is given.
    return std::min(policy.nextSettlement(segmentStart), end);
}

struct LedgerDate {
    int year;
    int month;
    int day;
};

// Eight digits read by position: year in characters 1 to 4, month in 5 and 6, day in 7 and 8.
// Positions count the bytes of the text as the files hold it, in GBK.
LedgerDate ReadLedgerDate(const std::string& typed) {
    const std::string text = rtl::Utf8ToGbk(typed);
    const auto piece = [&](std::size_t position, std::size_t length) {
        // substr throws when the position lies past the end, so a text that is too short gives
        // StrToInt an empty piece instead.
        return rtl::StrToInt(
            rtl::GbkToUtf8(position < text.size() ? text.substr(position, length) : ""));
    };
    // "20250321" gives 2025, 3 and 21; anything after the eighth character is ignored.
    const int year = piece(0, 4);
    const int month = piece(4, 2);
    const int day = piece(6, 2);
    return {year, month, day};
}

rtl::DateSerial Serial(const LedgerDate& date) {
    return rtl::EncodeDate(date.year, date.month, date.day);
}

// Two consecutive entries: the dates, and the balance shown on the first.
struct EntryPair {
    rtl::DateSerial from;
    rtl::DateSerial to;
    long double shown;
};

// An entry's date and shown balance, and the next line's date.
EntryPair PairOf(const std::string& fromDate, const std::string& shown, const std::string& toDate) {
    const LedgerDate from = ReadLedgerDate(fromDate);
    const LedgerDate to = ReadLedgerDate(toDate);
    return {Serial(from), Serial(to), rtl::StrToFloat(shown)};
}

struct SettlementCredit {
    long double net;     // the interest after tax credited
    long double closing; // the balance after it
    DemandEarnings earned;
};

// What the balances of a ledger earn between entries, as the rules settle it.
class LedgerAccount {
  public:
    virtual ~LedgerAccount() = default;
    // The balance shown on one entry earns until the next.
    virtual void Carry(const EntryPair& pair) = 0;
    // What was earned since the entry above, for the next entry.
    virtual DemandEarnings Earned() = 0;
    // The next entry's balance: its amount with what was earned.
    virtual long double BalanceWith(long double amount) const = 0;
    // The settlement row's credit after the last entry; none when there is nothing to settle.
    virtual std::optional<SettlementCredit> Settle(const std::function<EntryPair()>& last) = 0;
};

// Each stretch between two entries earns on the balance shown, settled on the program's days;
// what it earns joins the next entry's balance as computed.
class StretchAccount : public LedgerAccount {
  public:
    explicit StretchAccount(const Tables& tables) : tables_(tables) {}
    void Carry(const EntryPair& pair) override {
        shown_ = pair.shown;
        // Kept so that Earned and BalanceWith report the same stretch without working it out
        // twice.
        earned_ = DemandEarningsOf(tables_, pair.from, pair.to, pair.shown);
    }
    DemandEarnings Earned() override { return earned_; }
    long double BalanceWith(long double amount) const override {
        // A shown balance of 1000.00, interest of 0.90 without tax and an amount of -200 give
        // 800.90.
        return amount + shown_ + (earned_.interest - earned_.tax);
    }
    std::optional<SettlementCredit> Settle(const std::function<EntryPair()>& last) override {
        // Asks for the pair afresh instead of using shown_, since a line without a date stops the
        // run before any Carry for it.
        const EntryPair pair = last();
        const DemandEarnings earned = DemandEarningsOf(tables_, pair.from, pair.to, pair.shown);
        const long double net = earned.interest - earned.tax;
        return SettlementCredit{net, pair.shown + net, earned};
    }

  private:
    // Held by reference, so the tables must outlive the account.
    const Tables& tables_;
    long double shown_ = 0;
    DemandEarnings earned_{0, 0};
};

// The account as the banks keep it: interest accrues day by day and is credited, to the fen, on
// crediting days; what was credited between two entries joins the later one's balance.
class CreditedAccount : public LedgerAccount {
  public:
    explicit CreditedAccount(const Tables& tables) : tables_(tables) {}
    void Carry(const EntryPair& pair) override {
        if (!account_) {
            // Opened at zero on the first entry's date; SetBalance then gives it that entry's
            // balance before any day passes.
            account_.emplace(tables_, pair.from, 0);
        }
        // BalanceWith adds an entry's amount outside the account, so the amount enters the account
        // here, as part of the shown balance.
        account_->SetBalance(pair.shown);
        account_->AdvanceTo(pair.to);
    }
    // Needs an earlier Carry to have opened account_, which is used without a test here and in
    // BalanceWith.
    DemandEarnings Earned() override {
        const BankDemandAccount::Credited credited = account_->TakeCredited();
        return {credited.interest, credited.tax};
    }
    long double BalanceWith(long double amount) const override {
        return account_->Balance() + amount;
    }
    std::optional<SettlementCredit> Settle(const std::function<EntryPair()>&) override {
        // Nothing was carried, as when the ledger's second line has no date, so there is no
        // account to close.
        if (!account_) {
            return std::nullopt;
        }
        account_->Close();
        const BankDemandAccount::Credited credited = account_->TakeCredited();
        return SettlementCredit{
            credited.Net(), account_->Balance(), {credited.interest, credited.tax}};
    }

  private:
    const Tables& tables_;
    std::optional<BankDemandAccount> account_;
};

// A settlement kind without a case of its own gets StretchAccount.
std::unique_ptr<LedgerAccount> LedgerAccountFor(const Tables& tables) {
    switch (tables.Policy().demand) {
    case DemandSettlement::CreditedToTheFen:
        return std::make_unique<CreditedAccount>(tables);
    case DemandSettlement::EachStretch:
        break;
    }
    return std::make_unique<StretchAccount>(tables);
}

} // namespace

// The balances in column 4 become column 3 of the copy. The ledger must have at least its number
// column.
Zdyzh::Grid LedgerAsShown(const Zdyzh::Grid& ledger) {
    Zdyzh::Grid shown(ledger.ColCount() - 1, ledger.RowCount(), 0, 0);
    std::vector<std::string_view> texts(static_cast<std::size_t>(shown.ColCount()));
    for (int row = 0; row < ledger.RowCount(); ++row) {
        for (int col = 1; col < ledger.ColCount(); ++col) {
            // These views point into the ledger's own cells and are overwritten on the next row,
            // so SetRowCells has to run once per row.
            texts[static_cast<std::size_t>(col - 1)] = ledger.CellView(col, row);
        }
        shown.SetRowCells(row, std::span<const std::string_view>(texts));
    }
    return shown;
}

std::vector<std::string> SettlementListItems() {
    std::vector<std::string> items;
    // Each day found is the starting point for the next, so the loop ends only if nextSettlement
    // keeps moving forward until kNoSettlement.
    for (rtl::DateSerial day = kProgramRules.nextSettlement(0); day != kNoSettlement;
         day = kProgramRules.nextSettlement(day)) {
        items.push_back(rtl::IntToStr(day));
    }
    return items;
}

long double DemandInterest(const Tables& tables, rtl::DateSerial start, rtl::DateSerial end,
                           long double balance) {
    const DemandEarnings earnings = DemandEarningsOf(tables, start, end, balance);
    return earnings.interest - earnings.tax;
}

// Under the program's settlement days, 10 January to 10 April 2025 is cut at 21 March into 70 and
// 20 days. At an assumed 0.36 per cent, 10000.50 yuan earns 10000 × 0.0036 × 70 ÷ 360 = 7 yuan in
// the first; untaxed, the second then earns on 10007 of the 10007.50.
DemandEarnings DemandEarningsOf(const Tables& tables, rtl::DateSerial start, rtl::DateSerial end,
                                long double balance) {
    long double totalInterest = 0;
    long double totalTax = 0;
    rtl::DateSerial segmentStart = start;
    // Every settlement date inside the span is credited, however long the span.
    for (;;) {
        const rtl::DateSerial segmentEnd = SegmentEnd(tables.Policy(), segmentStart, end);
        // An end before the start counts as no days, so a reversed span earns no interest instead
        // of a negative sum.
        const rtl::DateSerial days = std::max(segmentEnd - segmentStart, 0);
        // One rate, looked up at the segment's end, covers the whole segment even if the rate
        // changed within it.
        const long double rate = DepositRate(tables, segmentEnd, 0, rates::EffectiveDay::After);
        const long double interest = DayInterest(rtl::TruncToInt64(balance), rate / 100, days);
        const long double tax = rates::TaxOnInterest(segmentStart, segmentEnd, interest,
                                                     tables.tax.dates, tables.tax.rates);
        totalInterest += interest;
        totalTax += tax;
        // A settlement day that falls on the end itself finishes the span here, without an empty
        // segment after it.
        if (segmentEnd >= end) {
            break;
        }
        // Joined unrounded: the fen stay in the balance and can add up to a whole yuan that earns
        // in a later segment.
        balance = balance + interest - tax;
        segmentStart = segmentEnd;
    }
    return {totalInterest, totalTax};
}

// Keeps LedgerAccount, which is local to this source, out of the header.
struct LedgerRun::Account {
    std::unique_ptr<LedgerAccount> rules;
};

LedgerRun::LedgerRun(const Tables& tables, bool settles)
    : tables_(tables), account_(new Account{LedgerAccountFor(tables)}), settles_(settles) {}

// Defined here because unique_ptr needs the complete Account to delete it.
LedgerRun::~LedgerRun() = default;

LedgerOutcome LedgerRun::Outcome() const {
    return state_ == State::FirstEntryMissing ? LedgerOutcome::FirstEntryMissing
                                              : LedgerOutcome::WorkedOut;
}

ShownLine LedgerRun::Next(const LedgerLine& line) {
    // Counts lines after the stop too, so the numbers keep matching the positions of the lines
    // given.
    ++number_;
    ShownLine shown{line.amount, "", std::nullopt};
    // The first settlement line's amount is the settlement's to fill in.
    if (line.settlement && !settlementCleared_ && state_ != State::FirstEntryMissing &&
        !(state_ == State::First && (line.date.empty() || line.amount.empty()))) {
        settlementCleared_ = true;
        // The emptied amount is what stops a running ledger below, so a credit left in the line by
        // an earlier run is not booked as a deposit.
        shown.amount.clear();
    }
    const RulePolicy& policy = tables_.Policy();
    LedgerAccount& account = *account_->rules;
    switch (state_) {
    case State::First: {
        if (line.date.empty() || line.amount.empty()) {
            state_ = State::FirstEntryMissing;
            return shown;
        }
        const long double amount = rtl::StrToFloat(shown.amount);
        shown.balance = rtl::FormatMoney(amount);
        // The opening amount is also the balance, and nothing has been earned yet.
        shown.entry = LedgerEntry{number_, line.date, line.summary, amount, amount, 0, 0, false};
        state_ = State::Running;
        break;
    }
    case State::Running: {
        if (line.date.empty()) {
            Stop(line, shown);
            return shown;
        }
        // The balance goes on as written, rounded to cents.
        const EntryPair pair = PairOf(lastDate_, lastShown_, line.date);
        // Equal dates pass. Under rules that do not book in order, an earlier date goes through
        // and StretchAccount gives it no interest.
        if (policy.booksInOrder && pair.to < pair.from) {
            throw rtl::Exception("第" + std::to_string(number_) +
                                 "笔的日期早于上一笔，银行不会这样记账");
        }
        // Comes before the amount is tested, so that CreditedAccount has already reached the
        // settlement line's date when Stop settles it.
        account.Carry(pair);
        if (shown.amount.empty()) {
            Stop(line, shown);
            return shown;
        }
        const DemandEarnings earned = account.Earned();
        const long double amount = rtl::StrToFloat(shown.amount);
        const long double balance = account.BalanceWith(amount);
        // Withdrawals are negative amounts, so one larger than the balance with its earnings
        // brings the sum below zero.
        if (policy.booksInOrder && balance < 0) {
            throw rtl::Exception("第" + std::to_string(number_) +
                                 "笔支取的金额超过了余额（余额将为" + rtl::FormatMoney(balance) +
                                 "元）");
        }
        shown.balance = rtl::FormatMoney(balance);
        // The entry keeps the unrounded balance, while the next line works from the rounded text.
        shown.entry = LedgerEntry{number_, line.date,       line.summary, amount,
                                  balance, earned.interest, earned.tax,   false};
        break;
    }
    case State::Stopped:
    case State::FirstEntryMissing:
        return shown;
    }
    // Reached only when the line made an entry, so Stop still finds the last entry's date and
    // balance here.
    lastDate_ = line.date;
    lastShown_ = shown.balance;
    return shown;
}

void LedgerRun::Stop(const LedgerLine& line, ShownLine& shown) {
    // Set before settling, so that a fault raised by Settle still leaves the run stopped.
    state_ = State::Stopped;
    if (!settles_) {
        return;
    }
    // Passed as a function because reading the line's date can raise; CreditedAccount settles
    // without calling it.
    const std::optional<SettlementCredit> credit =
        account_->rules->Settle([&] { return PairOf(lastDate_, lastShown_, line.date); });
    if (!credit) {
        return;
    }
    shown.amount = rtl::FormatMoney(credit->net);
    shown.balance = rtl::FormatMoney(credit->closing);
    shown.entry = LedgerEntry{number_,
                              line.date,
                              line.summary,
                              credit->net,
                              credit->closing,
                              credit->earned.interest,
                              credit->earned.tax,
                              true};
}

LedgerResult WorkOutLedger(std::vector<LedgerLine> typed, const Tables& tables, LedgerSink& sink) {
    LedgerResult result;
    result.balances.resize(typed.size());
    // Tested before the sink is touched, so that earlier figures stay as they were when there is
    // no first entry.
    if (typed.empty() || typed.front().date.empty() || typed.front().amount.empty()) {
        result.outcome = LedgerOutcome::FirstEntryMissing;
        result.lines = std::move(typed);
        return result;
    }
    // What an earlier run showed goes first, and the settlement's amount with it.
    sink.ClearBalances();
    // Searched ahead of the run, which sees one line at a time and must know at its stop whether
    // to settle.
    const auto settlement = std::find_if(typed.begin(), typed.end(),
                                         [](const LedgerLine& line) { return line.settlement; });
    if (settlement != typed.end()) {
        sink.ClearAmount(static_cast<int>(settlement - typed.begin()) + 1);
    }
    LedgerRun run(tables, settlement != typed.end());
    for (std::size_t i = 0; i < typed.size(); ++i) {
        ShownLine shown = run.Next(typed[i]);
        const int number = static_cast<int>(i) + 1;
        if (shown.entry && shown.entry->settlement) {
            sink.Settlement(number, shown.amount, shown.balance);
        } else if (shown.entry) {
            sink.Balance(number, shown.balance);
        }
        if (shown.entry) {
            // Moved out only after the sink has read the entry and its texts.
            result.entries.push_back(std::move(*shown.entry));
        }
        typed[i].amount = std::move(shown.amount);
        result.balances[i] = std::move(shown.balance);
    }
    result.lines = std::move(typed);
    return result;
}

SettledBalance SettledOnDemand(const Tables& tables, rtl::DateSerial start, rtl::DateSerial end,
                               long double balance) {
    const EntryPair pair{start, end, balance};
    const std::unique_ptr<LedgerAccount> account = LedgerAccountFor(tables);
    account->Carry(pair);
    // The credit can be dereferenced untested: StretchAccount always returns one, and the Carry
    // above has opened CreditedAccount's account.
    const SettlementCredit credit = *account->Settle([&] { return pair; });
    return {credit.earned, credit.closing};
}

// Entry 1 is in row 1 + 2 - 1 = 2.
int LedgerGridRow(int number) {
    return number + kLedgerFirstRow - 1;
}

Ledger LedgerOf(const Zdyzh::Grid& grid) {
    Ledger ledger;
    for (int col = 1; col < grid.ColCount(); ++col) {
        ledger.headings.push_back(grid.RowCount() > 1 ? grid.Cell(col, 1) : "");
    }
    for (int row = kLedgerFirstRow; row < grid.RowCount(); ++row) {
        // The empty first element stands for column 0, so that LedgerLineOf can index the cells by
        // grid column.
        const std::string_view cells[] = {
            {}, grid.CellView(1, row), grid.CellView(2, row), grid.CellView(3, row)};
        ledger.lines.push_back(LedgerLineOf(cells));
    }
    return ledger;
}

// Cells missing from a short row read as empty texts.
LedgerLine LedgerLineOf(std::span<const std::string_view> cells) {
    const auto cell = [&](std::size_t col) {
        return col < cells.size() ? std::string(cells[col]) : std::string();
    };
    std::string summary = cell(2);
    // Compared before summary is moved from. The match is exact, so a summary with an added space
    // is an ordinary entry.
    const bool settlement = summary == kSettlementSummary;
    return {cell(1), std::move(summary), cell(3), settlement};
}

void LedgerGridWriter::ClearBalances() {
    for (int row = kLedgerFirstRow; row < grid_.RowCount(); ++row) {
        grid_.SetCell(kLedgerBalanceColumn, row, "");
    }
}

void LedgerGridWriter::ClearAmount(int number) {
    grid_.SetCell(3, LedgerGridRow(number), "");
}

void LedgerGridWriter::Balance(int number, const std::string& shown) {
    grid_.SetCell(kLedgerBalanceColumn, LedgerGridRow(number), shown);
}

void LedgerGridWriter::Settlement(int number, const std::string& net, const std::string& closing) {
    grid_.SetCell(3, LedgerGridRow(number), net);
    grid_.SetCell(kLedgerBalanceColumn, LedgerGridRow(number), closing);
}

LedgerResult WorkOutLedger(Zdyzh::Grid& grid, const Tables& tables) {
    LedgerGridWriter writer(grid);
    // LedgerOf copies the texts out first, so the writer can overwrite the same grid during the
    // run.
    return WorkOutLedger(LedgerOf(grid).lines, tables, writer);
}

LedgerOutcome CalcDemandLedger(Zdyzh::Grid& grid, const Tables& tables) {
    return WorkOutLedger(grid, tables).outcome;
}

} // namespace calc
