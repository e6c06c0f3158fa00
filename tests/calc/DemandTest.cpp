/*
 * Checks interest on demand money and the ledger built on it against figures that can be worked
 * out by hand from one fixed rate and tax. The first tests call DemandInterest directly and pin
 * down how a span is cut at the quarterly settlement dates, where interest after tax joins the
 * balance. The ledger fixture reuses the same tables and types entries into a grid from row 2;
 * working it out writes the results back into the grid, where the tests read them. The failure
 * cases show what stays in the grid when a conversion throws. The last test runs the same ledger
 * as plain lines through a recording sink and compares it with the grid.
 */
#include "calc/Demand.h"
#include "../TableFixture.h"
#include "rates/Rates.h"
#include "rtl/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace {

using rtl::EncodeDate;

// Demand rate 0.72 and interest tax 20 per cent throughout.
class DemandTest : public testing::Test {
  protected:
    // The result is net of tax and not rounded to cents, so the tests compare most figures within
    // a very small tolerance.
    long double Interest(rtl::Ymd start, rtl::Ymd end, long double balance) const {
        return calc::DemandInterest({rateTable, taxTable},
                                    EncodeDate(start.year, start.month, start.day),
                                    EncodeDate(end.year, end.month, end.day), balance);
    }

    // Simple interest after tax on the whole yuan, at 0.72 less 20 per cent.
    static long double Simple(long double wholeYuan, int days) {
        // The year has 360 days. For 10000 over 92 days the interest is 18.40, and less 20 per
        // cent it is 14.72.
        const long double interest = 0.72L / 100 * wholeYuan * days / 360;
        return interest - interest * 20 / 100;
    }

    const Zdyzh::Grid rateTable =
        MakeTable({"N4.0", "N2.0", "N2.0", "C0"}, {{"1990", "1", "1", "0.72"}});
    // The tax is 0 from 1900 and 20 from 1 January 2000. The dates used in these tests fall after
    // that, so the 20 applies.
    const rates::TaxTable taxTable = rates::BuildTaxTable(MakeTable(
        {"N4.0", "N2.0", "N2.0", "N5.2"}, {{"1900", "1", "1", "0"}, {"2000", "1", "1", "20"}}));
};

// The items are day numbers counted from 30 December 1899, held as text. Four dates a year over
// 110 years make 440, and a year's March date is at 4 * (year - 1991). Item 36 is 21 March 2000,
// 80 days after New Year because of the leap day; item 436 is 21 March 2100, only 79 days after,
// as 2100 has none.
TEST(SettlementCalendar, holdsThe21stOfEachQuartersLastMonth1991To2100) {
    const std::vector<std::string> items = calc::SettlementListItems();
    ASSERT_EQ(items.size(), 440u);
    EXPECT_EQ(items[0], "33318");
    EXPECT_EQ(items[1], "33410");
    EXPECT_EQ(items[2], "33502");
    EXPECT_EQ(items[3], "33593");
    EXPECT_EQ(items[36], "36606");
    EXPECT_EQ(items[436], "73130");
    EXPECT_EQ(items[439], "73405");
}

// 1 to 21 June is 20 days on 10000 and gives 3.20. The next 92 days run on 10003 and give
// 14.724416, making the balance 10017.92. The last 71 days run on 10017 and give 11.379312.
// Together that is 29.303728: the cents stay in the balance but earn nothing.
TEST_F(DemandTest, workedExample_settlesTwiceInsideTheSpan) {
    EXPECT_NEAR(Interest({2005, 6, 1}, {2005, 12, 1}, 10000), 29.303728L, 1e-15L);
}

// A backward span gives exactly zero, not negative interest.
TEST_F(DemandTest, emptyAndBackwardSpans_earnNothing) {
    EXPECT_EQ(Interest({2005, 6, 1}, {2005, 6, 1}, 10000), 0.0L);
    EXPECT_EQ(Interest({2005, 9, 1}, {2005, 6, 1}, 10000), 0.0L);
}

// The 62 days touch no settlement date, so nothing is credited on the way: 12.40 less 2.48 of tax
// is 9.92.
TEST_F(DemandTest, noSettlementDateInside_isSimpleInterest) {
    EXPECT_NEAR(Interest({2005, 7, 1}, {2005, 9, 1}, 10000), Simple(10000, 62), 1e-15L);
}

TEST_F(DemandTest, startOnASettlementDate_runsToTheNextOne) {
    // 21 Jun to 21 Sep (92 days) on 10000, then 10 days on the settled balance.
    const long double first = Simple(10000, 92);
    // The first 92 days bring 14.72, so the last 10 days run on 10014 whole yuan. Starting on a
    // settlement date must not credit anything on that day itself.
    const long double expected = first + Simple(std::trunc(10000 + first), 10);
    EXPECT_NEAR(Interest({2005, 6, 21}, {2005, 10, 1}, 10000), expected, 1e-12L);
}

// The 20 days up to 21 September give 3.20, and nothing is added for the settlement date on which
// the span ends.
TEST_F(DemandTest, endOnASettlementDate_endsTheLastSegmentThere) {
    EXPECT_NEAR(Interest({2005, 9, 1}, {2005, 9, 21}, 10000), Simple(10000, 20), 1e-15L);
}

// The fraction is cut towards zero, so -100.90 earns as -100 and not as -101. An overdrawn balance
// gives negative interest.
TEST_F(DemandTest, balanceEarnsOnItsWholeYuan) {
    EXPECT_EQ(Interest({2005, 7, 1}, {2005, 9, 1}, 10000.99L),
              Interest({2005, 7, 1}, {2005, 9, 1}, 10000));
    EXPECT_EQ(Interest({2005, 7, 1}, {2005, 9, 1}, -100.90L),
              Interest({2005, 7, 1}, {2005, 9, 1}, -100));
    EXPECT_LT(Interest({2005, 7, 1}, {2005, 9, 1}, -100), 0);
}

// The settlement list ends on 21 December 2100, so 21 March 2101 does not cut this span. The 90
// days stay one segment and give 14.40.
TEST_F(DemandTest, spanAfterTheLastSettlementDate_isOneSegment) {
    EXPECT_NEAR(Interest({2100, 12, 22}, {2101, 3, 22}, 10000), Simple(10000, 90), 1e-15L);
}

// Twelve settlement dates inside the span: the interest runs to its end, every settlement
// credited, so it equals the same span cut in two at a settlement date.
TEST_F(DemandTest, longSpan_earnsToItsEndAcrossEverySettlement) {
    const long double whole = Interest({2005, 1, 1}, {2008, 2, 1}, 10000);
    const long double firstPart = Interest({2005, 1, 1}, {2006, 6, 21}, 10000);
    // The second part must start from the balance with the first part's interest in it, since that
    // is what the settlement on 21 June 2006 leaves in the account.
    const long double secondPart = Interest({2006, 6, 21}, {2008, 2, 1}, 10000 + firstPart);
    EXPECT_NEAR(whole, firstPart + secondPart, 1e-9L);
    // Stopping at the tenth settlement date would leave out seven months of interest.
    EXPECT_GT(whole - Interest({2005, 1, 1}, {2007, 6, 21}, 10000), 30);
}

// Adds a ledger grid to the rate and tax tables of DemandTest. A fresh fixture is made for each
// test, so no balances carry over from one test to another.
class LedgerTest : public DemandTest {
  protected:
    // Row 0 takes the column descriptors and row 1 the titles, for columns 1 to 4; column 0 stays
    // empty. The arrays count from 0, hence col - 1.
    LedgerTest() {
        for (int col = 1; col <= 4; ++col) {
            ledger.SetCell(col, 0, kDescriptors[col - 1]);
            ledger.SetCell(col, 1, kTitles[col - 1]);
        }
    }

    // Leaves column 4 alone, so a balance from an earlier run is still there after an edit. The
    // rerun test depends on this.
    void Enter(int row, const std::string& date, const std::string& summary,
               const std::string& amount) {
        ledger.SetCell(1, row, date);
        ledger.SetCell(2, row, summary);
        ledger.SetCell(3, row, amount);
    }

    calc::LedgerOutcome WorkOut() { return calc::CalcDemandLedger(ledger, {rateTable, taxTable}); }

    // Gives the message of an rtl::Exception, or "no error" when the ledger works out. Any other
    // exception goes through to GoogleTest and fails the test.
    std::string WorkOutError() {
        try {
            WorkOut();
        } catch (const rtl::Exception& e) {
            return e.what();
        }
        return "no error";
    }

    // Cells are addressed by column first and row second.
    std::string Balance(int row) const { return ledger.Cell(4, row); }
    std::string Amount(int row) const { return ledger.Cell(3, row); }

    static constexpr const char* kDescriptors[] = {"D8", "C20", "N14.2", "N14.2"};
    static constexpr const char* kTitles[] = {"日期", "摘要", "金额", "余额"};
    // Five columns and 22 rows; with two rows of headings that leaves rows 2 to 21 for twenty
    // entries.
    Zdyzh::Grid ledger{5, 22, 0, 2};
};

TEST_F(LedgerTest, singleEntry_getsItsBalance) {
    Enter(2, "20050601", "存入", "500");
    EXPECT_EQ(WorkOut(), calc::LedgerOutcome::WorkedOut);
    EXPECT_EQ(Balance(2), "500.00");
    EXPECT_EQ(Balance(3), "");
}

// By 1 September 10000 has earned 14.72, and less 3000 that leaves 7014.72. Up to 1 December this
// earns 10.214656. The balance goes down as shown, rounded to cents: 7014.72 and 10.214656 give
// 7024.93, while the unrounded 7014.723456 would have given 7024.94.
TEST_F(LedgerTest, depositWithdrawalAndSettlement_carryTheInterestDown) {
    Enter(2, "20050601", "存入", "10000");
    Enter(3, "20050901", "支取", "-3000");
    Enter(4, "20051201", "结息", "");
    WorkOut();
    EXPECT_EQ(Balance(2), "10000.00");
    EXPECT_EQ(Balance(3), "7014.72");
    EXPECT_EQ(Amount(4), "10.21");
    EXPECT_EQ(Balance(4), "7024.93");
    // Worked out again, the settled interest is not taken for a deposit.
    WorkOut();
    EXPECT_EQ(Balance(3), "7014.72");
    EXPECT_EQ(Amount(4), "10.21");
    EXPECT_EQ(Balance(4), "7024.93");
}

// The 999 typed on the settlement row is replaced by the interest and does not enter the balance.
TEST_F(LedgerTest, settlementStraightAfterTheFirstEntry) {
    Enter(2, "20050601", "存入", "10000");
    Enter(3, "20051201", "结息", "999");
    WorkOut();
    EXPECT_EQ(Balance(2), "10000.00");
    EXPECT_EQ(Amount(3), "29.30");
    EXPECT_EQ(Balance(3), "10029.30");
}

// With a trailing space the summary is no settlement, so the row is an ordinary entry of 0. Its
// typed amount stays as it is, while the interest of 29.30 still goes into the balance.
TEST_F(LedgerTest, settlementSummaryMustBeExact) {
    Enter(2, "20050601", "存入", "10000");
    Enter(3, "20051201", "结息 ", "0");
    WorkOut();
    EXPECT_EQ(Amount(3), "0");
    EXPECT_EQ(Balance(3), "10029.30");
}

// Working out ends at the first settlement row. If row 4 were read, its date would raise a
// conversion error.
TEST_F(LedgerTest, secondSettlementRow_isNeverRead) {
    Enter(2, "20050601", "存入", "10000");
    Enter(3, "20051201", "结息", "");
    Enter(4, "bad", "结息", "bad");
    WorkOut();
    EXPECT_EQ(Amount(3), "29.30");
    EXPECT_EQ(Amount(4), "bad");
    EXPECT_EQ(Balance(4), "");
}

// The dates run monthly from 20050101 to 20060801; i = 12 gives 20060101. With neither a
// settlement nor a blank row to end the ledger, the loop has to stop at the last grid row without
// adding one.
TEST_F(LedgerTest, allTwentyRows_balancesDownToTheLastRow) {
    for (int i = 0; i < 20; ++i) {
        char date[16];
        std::snprintf(date, sizeof date, "%04d%02d01", 2005 + i / 12, i % 12 + 1);
        Enter(i + 2, date, "存入", "100");
    }
    EXPECT_EQ(WorkOut(), calc::LedgerOutcome::WorkedOut);
    EXPECT_EQ(Balance(2), "100.00");
    EXPECT_EQ(Balance(3), "200.05");            // 31 days on 100: 0.062, less tax 0.0496
    EXPECT_EQ(Balance(21).substr(0, 3), "200"); // 2000 and the interest
    EXPECT_EQ(ledger.RowCount(), 22);
}

// Interest for a backward span is zero, so the balance is simply 10000 and 100.
TEST_F(LedgerTest, entryDatedBeforeTheOneAbove_earnsNothingButCounts) {
    Enter(2, "20050901", "存入", "10000");
    Enter(3, "20050601", "存入", "100");
    WorkOut();
    EXPECT_EQ(Balance(3), "10100.00");
}

// An entry of 0 is still an entry: it brings in the interest earned since the row above.
TEST_F(LedgerTest, entriesYearsApart_earnToTheLaterEntry) {
    Enter(2, "20050101", "存入", "10000");
    Enter(3, "20080201", "存入", "0");
    WorkOut();
    const long double interest = Interest({2005, 1, 1}, {2008, 2, 1}, 10000);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.2Lf", 10000 + interest);
    EXPECT_EQ(Balance(3), expected);
}

// A first row without a date or without an amount ends the run before anything is cleared, so the
// 5 on the settlement row survives. This is reported as an outcome, not as an exception.
TEST_F(LedgerTest, firstEntryWithoutDateOrAmount_changesNothing) {
    Enter(2, "", "存入", "100");
    Enter(3, "20051201", "结息", "5");
    EXPECT_EQ(WorkOut(), calc::LedgerOutcome::FirstEntryMissing);
    EXPECT_EQ(Amount(3), "5");
    Enter(2, "20050601", "存入", "");
    EXPECT_EQ(WorkOut(), calc::LedgerOutcome::FirstEntryMissing);
    EXPECT_EQ(Balance(2), "");
}

struct LedgerFailure {
    const char* name;
    std::vector<std::vector<std::string>> entries; // date, summary, amount from row 2
    const char* message;
    std::vector<std::string> balances; // column 4 from row 2 afterwards
    // GoogleTest finds this by argument lookup and prints the case's name in messages instead of
    // its raw bytes.
    friend void PrintTo(const LedgerFailure& c, std::ostream* os) { *os << c.name; }
};

// LedgerTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class LedgerFailureTest : public LedgerTest, public testing::WithParamInterface<LedgerFailure> {};

TEST_P(LedgerFailureTest, stopsWithTheConversionErrorKeepingWhatWasWritten) {
    int row = 2;
    for (const auto& entry : GetParam().entries) {
        Enter(row++, entry[0], entry[1], entry[2]);
    }
    EXPECT_EQ(WorkOutError(), GetParam().message);
    for (std::size_t i = 0; i < GetParam().balances.size(); ++i) {
        EXPECT_EQ(Balance(static_cast<int>(i) + 2), GetParam().balances[i]) << "row " << i + 2;
    }
    // Every entry the user typed stays; only a settlement row's amount is cleared.
    for (std::size_t i = 0; i < GetParam().entries.size(); ++i) {
        const auto& entry = GetParam().entries[i];
        const int row = static_cast<int>(i) + 2;
        EXPECT_EQ(ledger.Cell(1, row), entry[0]);
        EXPECT_EQ(ledger.Cell(2, row), entry[1]);
        // The settlement amount is cleared before the entries are converted, so it is gone even
        // when an earlier row fails.
        EXPECT_EQ(ledger.Cell(3, row), entry[1] == calc::kSettlementSummary ? "" : entry[2]);
    }
}

// Dates are cut by position, so 2005-09-01 yields 2005, -0 and 9-, and the last piece is no
// integer. In settlementInRow2 the typed 100 passes the check for a first entry, is then cleared
// as a settlement amount, and the empty text fails to convert. A blank row is an error when a
// settlement stands below it, because the entries are then read down to that row.
INSTANTIATE_TEST_SUITE_P(
    Ledgers, LedgerFailureTest,
    testing::Values(LedgerFailure{"dateWithDashes",
                                  {{"20050601", "存入", "100"}, {"2005-09-01", "存入", "100"}},
                                  "'9-' is not a valid integer value",
                                  {"100.00", ""}},
                    LedgerFailure{"dayThatDoesNotExist",
                                  {{"20050601", "存入", "100"}, {"20050931", "存入", "100"}},
                                  "Invalid argument to date encode",
                                  {"100.00", ""}},
                    LedgerFailure{"amountNoNumber",
                                  {{"20050601", "存入", "100"}, {"20050901", "存入", "1..2"}},
                                  "'1..2' is not a valid floating point value",
                                  {"100.00", ""}},
                    LedgerFailure{"settlementInRow2",
                                  {{"20050601", "结息", "100"}},
                                  "'' is not a valid floating point value",
                                  {""}},
                    LedgerFailure{
                        "gapBeforeTheSettlementRow",
                        {{"20050601", "存入", "100"}, {"", "", ""}, {"20051201", "结息", ""}},
                        "'' is not a valid integer value",
                        {"100.00", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// A ledger worked out, then edited: a balance the new run does not reach is gone, not left from
// the run before, whether the new run fails or stops short.
TEST_F(LedgerTest, rerunAfterAnEdit_leavesNoBalanceOfTheEarlierRun) {
    Enter(2, "20050601", "存入", "100");
    Enter(3, "20050701", "存入", "100");
    Enter(4, "20050801", "存入", "100");
    Enter(5, "20051201", "结息", "");
    WorkOut();
    ASSERT_FALSE(Balance(4).empty());
    ASSERT_FALSE(Balance(5).empty());

    // The failure in row 3 must also leave rows 4 and 5 without the balances of the first run,
    // although the new run never gets to them.
    Enter(3, "20050731", "存入", "1..2");
    EXPECT_EQ(WorkOutError(), "'1..2' is not a valid floating point value");
    EXPECT_EQ(Balance(2), "100.00");
    for (int row : {3, 4, 5}) {
        EXPECT_EQ(Balance(row), "") << "row " << row;
    }
    EXPECT_EQ(Amount(5), "");

    Enter(3, "20050701", "存入", "100");
    WorkOut();
    // Blanks the last two entries but not their balances, which are still in column 4. The next
    // run ends at row 3 and has to clear them all the same.
    Enter(4, "", "", "");
    Enter(5, "", "", "");
    WorkOut();
    EXPECT_FALSE(Balance(3).empty());
    for (int row : {4, 5}) {
        EXPECT_EQ(Balance(row), "") << "row " << row;
    }
}

// The first row with an empty amount is settled, whatever its summary says. The interest runs to
// its date, 1 December, giving the same 29.30 as a settlement there, and the real settlement row
// below gets no figures.
TEST_F(LedgerTest, entryWithoutAmountAboveTheSettlement_takesTheSettlementFigures) {
    Enter(2, "20050601", "存入", "10000");
    Enter(3, "20051201", "存入", "");
    Enter(4, "20051221", "结息", "");
    WorkOut();
    EXPECT_EQ(Amount(3), "29.30");
    EXPECT_EQ(Balance(3), "10029.30");
    EXPECT_EQ(Amount(4), "");
    EXPECT_EQ(Balance(4), "");
}

} // namespace

namespace {

// Records what the ledger shows, by entry number.
class RecordingSink : public calc::LedgerSink {
  public:
    // Nothing to do here, because the map starts out empty and a sink serves one run.
    void ClearBalances() override {}
    void ClearAmount(int number) override { shown[number].first = ""; }
    void Balance(int number, const std::string& balance) override {
        shown[number].second = balance;
    }
    void Settlement(int number, const std::string& net, const std::string& closing) override {
        // Replaces both texts at once, since a settlement brings its own amount as well as a
        // balance.
        shown[number] = {net, closing};
    }
    // Holds a key only for entries the run reported, so a missing number means the entry was never
    // reached.
    std::map<int, std::pair<std::string, std::string>> shown;
};

// The ledger typed as lines, worked out without a grid, holds what the grid shows: each line as it
// reads and its balance, the entries numbered from 1 and the settlement line found by its flag.
TEST_F(LedgerTest, typedLines_workOutToWhatTheGridShows) {
    Enter(2, "20050601", "存入", "10000");
    Enter(3, "20050901", "支取", "-3000");
    Enter(4, "20051201", "结息", "999");
    // Row 6 is entry number 5; row 5, entry number 4, stays blank.
    Enter(6, "20060101", "存入", "5"); // below a gap: never reached
    // Taken before the grid is worked out, so the lines hold what was typed, the 999 included.
    const calc::Ledger typed = calc::LedgerOf(ledger);
    EXPECT_EQ(typed.headings, std::vector<std::string>(std::begin(kTitles), std::end(kTitles)));
    EXPECT_TRUE(typed.lines[2].settlement);

    RecordingSink sink;
    const calc::LedgerResult result = calc::WorkOutLedger(typed.lines, {rateTable, taxTable}, sink);
    WorkOut();
    ASSERT_EQ(result.entries.size(), 3u);
    for (std::size_t i = 0; i < result.entries.size(); ++i) {
        EXPECT_EQ(result.entries[i].number, static_cast<int>(i) + 1);
    }
    EXPECT_TRUE(result.entries[2].settlement);
    // Goes on past the three entries worked out, to the blank line and the one below it. Both ways
    // must leave the typed 5 as it is and its balance empty.
    for (int number = 1; number <= 5; ++number) {
        const int row = calc::LedgerGridRow(number);
        const std::size_t i = static_cast<std::size_t>(number - 1);
        EXPECT_EQ(result.lines[i].amount, Amount(row)) << number;
        EXPECT_EQ(result.balances[i], Balance(row)) << number;
    }
    EXPECT_EQ(sink.shown[3], std::make_pair(std::string("10.21"), std::string("7024.93")));
    EXPECT_EQ(sink.shown.count(5), 0u);
}

} // namespace
