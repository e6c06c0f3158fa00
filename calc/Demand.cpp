#include "calc/Demand.h"

#include "calc/BankDemand.h"
#include "calc/DayCount.h"

#include "rtl/convert.h"
#include "rtl/errors.h"
#include "rtl/gbk.h"
#include "rtl/money.h"

#include <algorithm>
#include <optional>

namespace calc {

namespace {

// Where the segment that starts at segmentStart ends: the next settlement day after it, when
// that day is not later than the span's end; otherwise the span's end.
rtl::DateSerial SegmentEnd(const RulePolicy& policy, rtl::DateSerial segmentStart,
                           rtl::DateSerial end) {
    return std::min(policy.nextSettlement(segmentStart), end);
}

struct LedgerDate {
    int year;
    int month;
    int day;
};

// Eight digits read by position: year in characters 1 to 4, month in 5 and 6, day in 7 and 8.
// Positions count the bytes of the text as the files hold it, in GBK.
LedgerDate ReadLedgerDate(const Zdyzh::Grid& grid, int row) {
    const std::string text = rtl::Utf8ToGbk(grid.Cell(1, row));
    const auto piece = [&](std::size_t position, std::size_t length) {
        return rtl::StrToInt(
            rtl::GbkToUtf8(position < text.size() ? text.substr(position, length) : ""));
    };
    const int year = piece(0, 4);
    const int month = piece(4, 2);
    const int day = piece(6, 2);
    return {year, month, day};
}

rtl::DateSerial Serial(const LedgerDate& date) {
    return rtl::EncodeDate(date.year, date.month, date.day);
}

long double Real(const Zdyzh::Grid& grid, int col, int row) {
    return rtl::StrToFloat(grid.Cell(col, row));
}

// What the balance written in row r earns up to the entry of row r + 1.
DemandEarnings EarningsToNextRow(const Zdyzh::Grid& grid, int row, const Tables& tables) {
    const LedgerDate from = ReadLedgerDate(grid, row);
    const LedgerDate to = ReadLedgerDate(grid, row + 1);
    return DemandEarningsOf(tables, Serial(from), Serial(to), Real(grid, 4, row));
}

LedgerEntry EntryOf(const Zdyzh::Grid& grid, int row, long double amount, long double balance,
                    const DemandEarnings& earnings) {
    return {row,     grid.Cell(1, row), grid.Cell(2, row), amount,
            balance, earnings.interest, earnings.tax,      false};
}

// Clears the amount of the first settlement row; tells whether there is one.
bool ClearSettlementAmount(Zdyzh::Grid& grid) {
    for (int row = 2; row < grid.RowCount(); ++row) {
        if (grid.Cell(2, row) == kSettlementSummary) {
            grid.SetCell(3, row, "");
            return true;
        }
    }
    return false;
}

// The entry's number as the ledger's first column shows it.
std::string EntryNumber(int row) {
    return std::to_string(row - 1);
}

// The ledger as the banks keep the account: entries add to the balance, and what was credited
// on the crediting days between two entries joins the later one's balance. A bank books entries
// in date order and pays out no more than the balance, so a ledger that does either is refused.
LedgerResult WorkOutCreditedLedger(Zdyzh::Grid& grid, const Tables& tables) {
    LedgerResult result;
    const bool settles = ClearSettlementAmount(grid);
    long double amount = Real(grid, 3, 2);
    long double balance = amount;
    BankDemandAccount::Credited credited;
    std::optional<BankDemandAccount> account;
    int row = 2;
    for (;; ++row) {
        grid.SetCell(4, row, rtl::FormatMoney(balance));
        result.entries.push_back({row, grid.Cell(1, row), grid.Cell(2, row), amount, balance,
                                  credited.interest, credited.tax, false});
        if (grid.Cell(1, row + 1).empty()) {
            break;
        }
        const rtl::DateSerial from = Serial(ReadLedgerDate(grid, row));
        const rtl::DateSerial to = Serial(ReadLedgerDate(grid, row + 1));
        if (to < from) {
            throw rtl::Exception("第" + EntryNumber(row + 1) +
                                 "笔的日期早于上一笔，银行不会这样记账");
        }
        if (!account) {
            account.emplace(tables, from, 0);
        }
        account->SetBalance(Real(grid, 4, row));
        account->AdvanceTo(to);
        if (grid.Cell(3, row + 1).empty()) {
            break;
        }
        credited = account->TakeCredited();
        amount = Real(grid, 3, row + 1);
        balance = account->Balance() + amount;
        if (balance < 0) {
            throw rtl::Exception("第" + EntryNumber(row + 1) + "笔支取的金额超过了余额（余额将为" +
                                 rtl::FormatMoney(balance) + "元）");
        }
    }

    if (settles && account) {
        account->Close();
        credited = account->TakeCredited();
        grid.SetCell(3, row + 1, rtl::FormatMoney(credited.Net()));
        grid.SetCell(4, row + 1, rtl::FormatMoney(account->Balance()));
        result.entries.push_back({row + 1, grid.Cell(1, row + 1), grid.Cell(2, row + 1),
                                  credited.Net(), account->Balance(), credited.interest,
                                  credited.tax, true});
    }
    return result;
}

} // namespace

Zdyzh::Grid LedgerAsShown(const Zdyzh::Grid& ledger) {
    Zdyzh::Grid shown(ledger.ColCount() - 1, ledger.RowCount(), 0, 0);
    std::vector<std::string_view> texts(static_cast<std::size_t>(shown.ColCount()));
    for (int row = 0; row < ledger.RowCount(); ++row) {
        for (int col = 1; col < ledger.ColCount(); ++col) {
            texts[static_cast<std::size_t>(col - 1)] = ledger.CellView(col, row);
        }
        shown.SetRowCells(row, std::span<const std::string_view>(texts));
    }
    return shown;
}

std::vector<std::string> SettlementListItems() {
    std::vector<std::string> items;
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

DemandEarnings DemandEarningsOf(const Tables& tables, rtl::DateSerial start, rtl::DateSerial end,
                                long double balance) {
    long double totalInterest = 0;
    long double totalTax = 0;
    rtl::DateSerial segmentStart = start;
    // Every settlement date inside the span is credited, however long the span.
    for (;;) {
        const rtl::DateSerial segmentEnd = SegmentEnd(tables.Policy(), segmentStart, end);
        const rtl::DateSerial days = std::max(segmentEnd - segmentStart, 0);
        const long double rate = rates::RateInForce(tables.rates, segmentEnd, 0);
        const long double interest = DayInterest(rtl::TruncToInt64(balance), rate / 100, days);
        const long double tax = rates::TaxOnInterest(segmentStart, segmentEnd, interest,
                                                     tables.tax.dates, tables.tax.rates);
        totalInterest += interest;
        totalTax += tax;
        if (segmentEnd >= end) {
            break;
        }
        balance = balance + interest - tax;
        segmentStart = segmentEnd;
    }
    return {totalInterest, totalTax};
}

LedgerResult WorkOutLedger(Zdyzh::Grid& grid, const Tables& tables) {
    LedgerResult result;
    if (grid.Cell(1, 2).empty() || grid.Cell(3, 2).empty()) {
        result.outcome = LedgerOutcome::FirstEntryMissing;
        return result;
    }
    if (tables.Policy().demand == DemandSettlement::CreditedToTheFen) {
        return WorkOutCreditedLedger(grid, tables);
    }
    const bool settles = ClearSettlementAmount(grid);

    long double balance = Real(grid, 3, 2);
    DemandEarnings earnings{0, 0};
    long double amount = balance;
    int row = 2;
    for (;; ++row) {
        grid.SetCell(4, row, rtl::FormatMoney(balance));
        result.entries.push_back(EntryOf(grid, row, amount, balance, earnings));
        if (grid.Cell(1, row + 1).empty()) {
            break;
        }
        earnings = EarningsToNextRow(grid, row, tables);
        if (grid.Cell(3, row + 1).empty()) {
            break;
        }
        // The balance goes on as written, rounded to cents.
        const long double previous = Real(grid, 4, row);
        amount = Real(grid, 3, row + 1);
        balance = amount + previous + (earnings.interest - earnings.tax);
    }

    if (settles) {
        earnings = EarningsToNextRow(grid, row, tables);
        const long double interest = earnings.interest - earnings.tax;
        const long double closing = Real(grid, 4, row) + interest;
        grid.SetCell(3, row + 1, rtl::FormatMoney(interest));
        grid.SetCell(4, row + 1, rtl::FormatMoney(closing));
        LedgerEntry settlement = EntryOf(grid, row + 1, interest, closing, earnings);
        settlement.settlement = true;
        result.entries.push_back(std::move(settlement));
    }
    return result;
}

LedgerOutcome CalcDemandLedger(Zdyzh::Grid& grid, const Tables& tables) {
    return WorkOutLedger(grid, tables).outcome;
}

} // namespace calc
