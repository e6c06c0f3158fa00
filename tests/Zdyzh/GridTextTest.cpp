/*
 * Checks how one small grid is written as CSV text, as the bytes of a CSV file in two encodings,
 * and as tab-separated text.
 */
#include "Zdyzh/GridText.h"

#include <gtest/gtest.h>

namespace {

Zdyzh::Grid Sample() {
    Zdyzh::Grid grid(3, 2, 0, 1);
    grid.SetRowCells(0, {"期数", "a,b", "say \"hi\""});
    grid.SetRowCells(1, {"合计", "two\nlines", "tab\there"});
    return grid;
}

TEST(GridText, csvQuotesCommasQuotesAndLineBreaks) {
    EXPECT_EQ(Zdyzh::GridToCsv(Sample()), "期数,\"a,b\",\"say \"\"hi\"\"\"\r\n"
                                          "合计,\"two\nlines\",tab\there\r\n");
}

TEST(GridText, csvFileIsUtf8WithAByteOrderMarkOrGbk) {
    const std::string utf8 = Zdyzh::GridToCsvFile(Sample(), Zdyzh::CsvEncoding::Utf8WithBom);
    // The mark takes 3 bytes and each of the two characters 3 more, hence 9.
    EXPECT_EQ(utf8.substr(0, 9), "\xEF\xBB\xBF期数");
    const std::string gbk = Zdyzh::GridToCsvFile(Sample(), Zdyzh::CsvEncoding::Gbk);
    EXPECT_EQ(gbk.substr(0, 5), "\xC6\xDA\xCA\xFD,"); // 期数 in GBK
}

TEST(GridText, tabTextForASpreadsheet) {
    // A line feed or tab within a cell becomes a blank, as it would otherwise start a new row or
    // cell.
    EXPECT_EQ(Zdyzh::GridToTabText(Sample()), "期数\ta,b\tsay \"hi\"\n合计\ttwo lines\ttab here\n");
}

} // namespace
