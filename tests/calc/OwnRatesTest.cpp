// The saver's rows merged over a set's tables by date.

#include "calc/OwnRates.h"
#include "../TableFixture.h"

#include <gtest/gtest.h>

namespace {

// The first three columns hold year, month and day, the others a rate each. The two tables share
// no rate code, so the code alone decides which table a saver's rate goes to.
const std::vector<std::string> kDepositHeadings = {"N4.0", "N2.0", "N2.0", "C0", "C12"};
const std::vector<std::string> kProductHeadings = {"N4.0", "N2.0", "N2.0", "L12", "D36"};

Zdyzh::Grid Deposits() {
    // Two dated rows, so that a merged row can fall before, between, on or after them.
    return MakeTable(kDepositHeadings,
                     {{"2020", "1", "1", "0.30", "1.75"}, {"2022", "1", "1", "0.25", "1.65"}});
}

Zdyzh::Grid Products() {
    return MakeTable(kProductHeadings, {{"2020", "1", "1", "1.35", "3.35"}});
}

// Each data row as "year-month-day:rate,rate".
std::vector<std::string> Rows(const Zdyzh::Grid& table) {
    std::vector<std::string> rows;
    for (int row = 2; row < table.RowCount(); ++row) {
        std::string text =
            table.Cell(1, row) + "-" + table.Cell(2, row) + "-" + table.Cell(3, row) + ":";
        for (int col = 4; col < table.ColCount(); ++col) {
            // An empty cell leaves nothing after its comma: "2023-3-1:0.25," means that C12 is
            // empty.
            text += (col > 4 ? "," : "") + table.Cell(col, row);
        }
        rows.push_back(text);
    }
    return rows;
}

struct MergeCase {
    const char* name;
    calc::OwnRateRow own;
    // The whole table after the merge, so a row added to the wrong table fails the case too.
    std::vector<std::string> deposits;
    std::vector<std::string> products;
};

class MergeOwnRates : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeOwnRates, putsEachRateInItsTableByDate) {
    Zdyzh::Grid deposits = Deposits();
    Zdyzh::Grid products = Products();
    // Changes both grids in place, so each case builds its own.
    calc::MergeOwnRates({GetParam().own}, deposits, &products);
    EXPECT_EQ(Rows(deposits), GetParam().deposits);
    EXPECT_EQ(Rows(products), GetParam().products);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeOwnRates,
    ::testing::Values(MergeCase{"newDay_carriesTheRatesThenInForce",
                                {{2021, 6, 1}, {{"C12", "1.50"}}},
                                {"2020-1-1:0.30,1.75", "2021-6-1:0.30,1.50", "2022-1-1:0.25,1.65"},
                                {"2020-1-1:1.35,3.35"}},
                      MergeCase{"sameDay_theSaversRateWins",
                                {{2022, 1, 1}, {{"C0", "0.20"}}},
                                {"2020-1-1:0.30,1.75", "2022-1-1:0.20,1.65"},
                                {"2020-1-1:1.35,3.35"}},
                      MergeCase{"unknown_emptiesTheCellFromThatDay",
                                {{2023, 3, 1}, {{"C12", "?"}}},
                                {"2020-1-1:0.30,1.75", "2022-1-1:0.25,1.65", "2023-3-1:0.25,"},
                                {"2020-1-1:1.35,3.35"}},
                      MergeCase{"beforeTheFirstRow_carriesNothing",
                                {{2019, 5, 1}, {{"C0", "0.35"}}},
                                {"2019-5-1:0.35,", "2020-1-1:0.30,1.75", "2022-1-1:0.25,1.65"},
                                {"2020-1-1:1.35,3.35"}},
                      MergeCase{"productsRate_leavesTheDepositTableAlone",
                                {{2024, 7, 1}, {{"D36", "2.15"}}},
                                {"2020-1-1:0.30,1.75", "2022-1-1:0.25,1.65"},
                                {"2020-1-1:1.35,3.35", "2024-7-1:1.35,2.15"}},
                      MergeCase{"bothTables_eachGetsItsOwn",
                                {{2024, 7, 1}, {{"C12", "1.10"}, {"L12", "1.00"}}},
                                {"2020-1-1:0.30,1.75", "2022-1-1:0.25,1.65", "2024-7-1:0.25,1.10"},
                                {"2020-1-1:1.35,3.35", "2024-7-1:1.00,3.35"}}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST(OwnRateRows, aRowOnTheSameDay_addsToIt_andReplacesWhatItRepeats) {
    calc::OwnRates own = calc::WithOwnRow({}, {{2025, 9, 1}, {{"C12", "1.00"}, {"D36", "?"}}});
    // Added second but dated earlier: the list is kept in date order, not in order of entry.
    own = calc::WithOwnRow(own, {{2025, 1, 1}, {{"C0", "0.10"}}});
    // Same day as the first row added: C12 goes from 1.00 to 0.90, L12 is added and D36 keeps its
    // "?".
    own = calc::WithOwnRow(own, {{2025, 9, 1}, {{"C12", "0.90"}, {"L12", "1.20"}}});
    const calc::OwnRates expected = {
        {{2025, 1, 1}, {{"C0", "0.10"}}},
        {{2025, 9, 1}, {{"C12", "0.90"}, {"D36", "?"}, {"L12", "1.20"}}}};
    EXPECT_EQ(own, expected);
    EXPECT_EQ(calc::WithoutOwnRow(own, {2025, 1, 1}), calc::OwnRates{expected[1]});
    // A day without a row throws rather than returning the list unchanged.
    EXPECT_THROW(calc::WithoutOwnRow(own, {2025, 1, 2}), rtl::Exception);
}

TEST(OwnRateRows, keptAsATable_readBackTheSame) {
    // The first row gives no D36, the second gives it as "?": the round trip must keep a rate not
    // given apart from one given as unknown.
    const calc::OwnRates own = {{{2025, 1, 1}, {{"C0", "0.10"}}},
                                {{2025, 9, 1}, {{"C12", "0.90"}, {"D36", "?"}}}};
    const std::vector<calc::RateSetColumn> columns = {
        {"C0", "活期"}, {"C12", "一年"}, {"L12", "零存整取等一年"}, {"D36", "大额存单三年"}};
    const Zdyzh::Grid grid = calc::OwnRatesGrid(own, columns);
    EXPECT_EQ(grid.Cell(5, 1), "一年");
    // Column 0, three for the date, then C0, C12 and D36 make 7; L12 is offered but no row uses
    // it.
    EXPECT_EQ(grid.ColCount(), 7) << "only the columns the rows use";
    EXPECT_EQ(calc::OwnRatesOf(grid), own);
}

} // namespace
