/*
 * Loads small files written for each test and compares the resulting grid cell by cell, for
 * delimited, fixed-width and plain comma text and for loads that fail. The fixture puts the bytes
 * in its temporary folder under a name whose extension decides the layout, then hands back the
 * grid or the error text. Where a layout has headings, row 0 holds the descriptors, row 1 the
 * titles and column 0 the row numbers. The later tests leave the grid aside and check the field
 * splitters, the line reader and the text helpers, partly against a plain reference version on
 * random input.
 */
#include "../TempDir.h"
#include "Zdyzh/ReaderInternals.h"
#include "Zdyzh/TextLines.h"
#include "Zdyzh/Zdyzh.h"
#include "rtl/errors.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Zdyzh::Grid;

class TableReaderTest : public testing::Test {
  protected:
    Grid Load(const std::string& name, const std::string& bytes) {
        Grid grid;
        Zdyzh::LoadTableFile(dir.Write(name, bytes), grid);
        return grid;
    }

    // The caller's grid is filled, so that a test can check what was stored before the failure.
    std::string LoadError(const std::string& name, const std::string& bytes, Grid& grid) {
        try {
            Zdyzh::LoadTableFile(dir.Write(name, bytes), grid);
        } catch (const rtl::Exception& e) {
            return e.what();
        }
        return "no error";
    }

    // Includes column 0, so the expected lists of a table with headings begin with the row number,
    // or with "" in the two heading rows.
    static std::vector<std::string> Row(const Grid& grid, int row) {
        std::vector<std::string> cells;
        for (int col = 0; col < grid.ColCount(); ++col) {
            cells.push_back(grid.Cell(col, row));
        }
        return cells;
    }

    TempDir dir;
};

using Cells = std::vector<std::string>;

TEST_F(TableReaderTest, dhfFile_loadsHeadingsDataRowsAndRowNumbers) {
    const Grid grid = Load("t.dhf", "C4,N8.2,C2,D8\r\nyear,rate,x,date\r\n"
                                    "2006,2.52,a,20060819\r\n2007,2.79,b,20070318\r\n");
    EXPECT_EQ(grid.ColCount(), 5);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(Row(grid, 0), (Cells{"", "C4", "N8.2", "C2", "D8"}));
    EXPECT_EQ(Row(grid, 1), (Cells{"", "year", "rate", "x", "date"}));
    EXPECT_EQ(Row(grid, 2), (Cells{"1", "2006", "2.52", "a", "20060819"}));
    EXPECT_EQ(Row(grid, 3), (Cells{"2", "2007", "2.79", "b", "20070318"}));
    EXPECT_EQ(grid.FixedRows(), 2);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 2);
}

TEST_F(TableReaderTest, cellsAreDecodedFromGbk) {
    // These title bytes are not valid UTF-8: EA cannot follow C4 there.
    const Grid grid = Load("t.dhf", "C4,C4\r\n\xC4\xEA,\xD4\xC2\r\n1,2\r\n");
    EXPECT_EQ(grid.Cell(1, 1), "年");
    EXPECT_EQ(grid.Cell(2, 1), "月");
}

TEST_F(TableReaderTest, lineEnds_emptyLastLineAddsARowThatRepeatsTheRowAbove) {
    // One line feed at the end adds no row, so this file and the next agree; a second one makes an
    // empty line that counts as data.
    EXPECT_EQ(Load("a.dhf", "C1,C1\nx,y\n1,2\n").RowCount(), 3);
    EXPECT_EQ(Load("b.dhf", "C1,C1\nx,y\n1,2").RowCount(), 3);
    const Grid grid = Load("c.dhf", "C1,C1\nx,y\n1,2\n\n");
    EXPECT_EQ(grid.RowCount(), 4);
    // An empty line is one empty field: it replaces the first cell, and the second repeats the 2
    // from above.
    EXPECT_EQ(Row(grid, 3), (Cells{"2", "", "2"}));
}

TEST_F(TableReaderTest, twoLineFile_makesOneDataRowFromAnEmptyLine) {
    const Grid grid = Load("t.dhf", "C1,C1,C1\r\nx,y,z\r\n");
    EXPECT_EQ(grid.RowCount(), 3);
    // An empty line stands in for the absent data: its one field empties column 1, and the rest
    // repeat the row above, which here is the titles.
    EXPECT_EQ(Row(grid, 2), (Cells{"1", "", "y", "z"}));
}

TEST_F(TableReaderTest, shortLinesRepeatTheRowAboveAndLongLinesAreCut) {
    const Grid grid = Load("t.dhf", "C1,C1,C1\nx,y,z\n1\n1,2,3,4,5\n7,8\n");
    EXPECT_EQ(Row(grid, 2), (Cells{"1", "1", "y", "z"}));
    EXPECT_EQ(Row(grid, 3), (Cells{"2", "1", "2", "3"}));
    EXPECT_EQ(Row(grid, 4), (Cells{"3", "7", "8", "3"}));
}

TEST_F(TableReaderTest, carriageReturnsAreDroppedAndByte26EndsTheFile) {
    const Grid grid = Load("t.dhf", "C1,C1\r\nx,y\r\na\rb,c\r\nd,e\x1a junk\r\n\x1amore\r\n");
    // Two heading rows and two data rows: what follows the end mark in "d,e" is dropped, and the
    // line that begins with one adds no row.
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(Row(grid, 2), (Cells{"1", "ab", "c"}));
    EXPECT_EQ(Row(grid, 3), (Cells{"2", "d", "e"}));
}

TEST_F(TableReaderTest, descriptorsWithBlanksLoadAndKeepTheirBlanks) {
    const Grid grid = Load("t.dhf", "  C3, N10.2\nx,y\n1,2\n");
    EXPECT_EQ(grid.Cell(1, 0), "  C3");
    EXPECT_EQ(grid.Cell(2, 0), " N10.2");
}

// A descriptor the loader must refuse, with the part of it that the message quotes as the width.
struct BadDescriptor {
    const char* name;
    const char* descriptor;
    const char* widthText;
    friend void PrintTo(const BadDescriptor& c, std::ostream* os) { *os << c.name; }
};

class BadDescriptorTest : public TableReaderTest,
                          public testing::WithParamInterface<BadDescriptor> {};

TEST_P(BadDescriptorTest, stopsTheLoadWithTheWidthTextAfterTheHeadingRows) {
    Grid grid;
    const std::string message = LoadError(
        "t.dhf", std::string("C2,") + GetParam().descriptor + "\ntitle1,title2\n1,2\n", grid);
    EXPECT_EQ(message, std::string("'") + GetParam().widthText + "' is not a valid integer value");
    EXPECT_EQ(grid.ColCount(), 3);
    // The data line is not in the grid: only the two heading rows were stored when the width was
    // refused.
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cell(2, 0), GetParam().descriptor);
    EXPECT_EQ(grid.Cell(2, 1), "title2");
}

// For N the width is the text between the letter and the point, so both N8 and N.2 leave it empty.
// For C it is everything after the letter, so C1.5 is quoted as "1.5".
INSTANTIATE_TEST_SUITE_P(Descriptors, BadDescriptorTest,
                         testing::Values(BadDescriptor{"numericWithoutPoint", "N8", ""},
                                         BadDescriptor{"decimalsOnCharacter", "C1.5", "1.5"},
                                         BadDescriptor{"letterOnly", "C", ""},
                                         BadDescriptor{"empty", "", ""},
                                         BadDescriptor{"blankOnly", "  ", ""},
                                         BadDescriptor{"pointRightAfterLetter", "N.2", ""},
                                         BadDescriptor{"notANumber", "Cab", "ab"}),
                         [](const auto& info) { return std::string(info.param.name); });

// 300 is 0x12C, whose low byte 0x2C is 44. A $ starts a hexadecimal number, so "C$10" is 16 wide.
TEST(DescriptorWidth, keepsTheLowEightBits) {
    EXPECT_EQ(Zdyzh::DescriptorWidth("C12"), 12);
    EXPECT_EQ(Zdyzh::DescriptorWidth("N10.2"), 10);
    EXPECT_EQ(Zdyzh::DescriptorWidth("M8.0"), 8);
    EXPECT_EQ(Zdyzh::DescriptorWidth("C0"), 0);
    EXPECT_EQ(Zdyzh::DescriptorWidth("C300"), 44);
    EXPECT_EQ(Zdyzh::DescriptorWidth("C$10"), 16);
}

TEST_F(TableReaderTest, extensionChoosesTheLayout) {
    const std::string tabbed = "C1\tC1\nx\ty\n1\t2\n";
    EXPECT_EQ(Load("t.9x", tabbed).Cell(2, 2), "2");
    EXPECT_EQ(Load("t.dbx", "C1,C1\nx,y\n1,2\n").Cell(2, 2), "2");
    EXPECT_EQ(Load("T.DHF", "C1,C1\nx,y\n1,2\n").Cell(2, 2), "2");
    // Only the back quote separates fields in a .txt file, so the comma stays in the cell.
    EXPECT_EQ(Load("t.txt", "C1`C1\nx`y\n1`2,3\n").Cell(2, 2), "2,3");
    // A .csv file has no heading rows and no row numbers: its first line is row 0 and its first
    // field column 0. A name without extension is read likewise.
    const Grid plain = Load("t.csv", "a,b\nc,d\n");
    EXPECT_EQ(plain.RowCount(), 2);
    EXPECT_EQ(plain.Cell(0, 1), "c");
    EXPECT_EQ(Load("noextension", "a,b\n").Cell(1, 0), "b");
}

TEST_F(TableReaderTest, backQuoteIsFoundInsideAChineseCharacter) {
    // 怠 in GBK is B5 60: its second byte is a back quote.
    const Grid grid = Load("t.txt", "C1`C1\nx`y\n\xB5\x60z\n");
    // The line is split before it is decoded. The B5 left alone becomes the replacement character,
    // EF BF BD in UTF-8, and z moves to the second column.
    EXPECT_EQ(grid.Cell(1, 2), "\xEF\xBF\xBD");
    EXPECT_EQ(grid.Cell(2, 2), "z");
}

TEST_F(TableReaderTest, dbfInAnyLetterCase_goesToTheDbaseReader) {
    Grid grid;
    // An empty file is too short for a dBase header, so both spellings must end in an error.
    EXPECT_NE(LoadError("t.dbf", "", grid), "no error");
    EXPECT_NE(LoadError("t.DbF", "", grid), "no error");
}

TEST_F(TableReaderTest, fixedWidth_slicesDataLinesByTheDescriptorWidths) {
    // Descriptors and titles are split at blanks, but data lines are cut by position with one byte
    // skipped between fields, whatever it is. C3 takes bytes 0 to 2 and C2 bytes 4 and 5, so
    // "xyz12345" gives "xyz" and "23". A short line leaves cells empty here instead of repeating
    // the row above.
    const Grid grid = Load("t.sdf", "C3 C2\nabc de\nabc|de\nab\n\nxyz12345\n");
    EXPECT_EQ(Row(grid, 0), (Cells{"", "C3", "C2"}));
    EXPECT_EQ(Row(grid, 1), (Cells{"", "abc", "de"}));
    EXPECT_EQ(Row(grid, 2), (Cells{"1", "abc", "de"}));
    EXPECT_EQ(Row(grid, 3), (Cells{"2", "ab", ""}));
    EXPECT_EQ(Row(grid, 4), (Cells{"3", "", ""}));
    EXPECT_EQ(Row(grid, 5), (Cells{"4", "xyz", "23"}));
}

// Widths count GBK bytes: a UTF-8 file is sliced as its GBK form would be.
TEST_F(TableReaderTest, fixedWidthInUtf8_slicesTheGbkFormOfTheLine) {
    // The two characters of 存入 take 4 bytes in GBK but 6 in UTF-8; four bytes of the UTF-8 form
    // would end inside the second character.
    const Grid grid = Load("t.sdf", "C4 N6.2\n摘要 金额\n存入 100.50\n");
    EXPECT_EQ(Row(grid, 2), (Cells{"1", "存入", "100.50"}));
}

TEST_F(TableReaderTest, plainCommaText_followsTheCommaTextRules) {
    // Outside quotes a blank separates fields as a comma does; within them a comma is text and a
    // doubled quote stands for one. The comma that ends the first line adds a fourth cell holding
    // a single blank, while the cells the second line lacks stay empty.
    const Grid grid = Load("t.csv", "a b,\"c,d\",\n \"say \"\"hi\"\"\" , x\n");
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(Row(grid, 0), (Cells{"a", "b", "c,d", " "}));
    EXPECT_EQ(Row(grid, 1), (Cells{"say \"hi\"", "x", "", ""}));
    EXPECT_EQ(grid.FixedCols(), 0);
}

TEST_F(TableReaderTest, secondLoadIntoTheSameGrid_endsLikeTheFirst) {
    Grid grid;
    Zdyzh::LoadTableFile(dir.Write("a.dhf", "C1,C1\nx,y\n1,2\n3,4\n5,6\n"), grid);
    // Row 4 lies beyond the three rows of the second table, so the next load has to move the
    // current cell back inside.
    grid.SetRow(4);
    Zdyzh::LoadTableFile(dir.Write("b.dhf", "C1,C1,C1\nx,y,z\n7,8,9\n"), grid);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.FixedRows(), 2);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(Row(grid, 2), (Cells{"1", "7", "8", "9"}));
}

TEST_F(TableReaderTest, missingFile_leavesTheGridUntouched) {
    Grid grid(3, 3, 0, 0);
    grid.SetCell(1, 1, "kept");
    try {
        Zdyzh::LoadTableFile((dir.Path() / "none.dhf").string(), grid);
        // Without this a load that raised nothing would skip the checks in the handler and go
        // unnoticed.
        FAIL();
    } catch (const rtl::EInOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_EQ(grid.Cell(1, 1), "kept");
    EXPECT_EQ(grid.RowCount(), 3);
}

TEST(SplitFields, keepsUnreachedEntriesAndStopsWhenTheArrayIsFull) {
    std::vector<std::string> fields{"old0", "old1", "old2"};
    // Two separators make three fields, and the empty ones overwrite too. The empty line further
    // down is a single empty field, so only the first entry changes.
    Zdyzh::SplitFields("a,,", ',', fields);
    EXPECT_EQ(fields, (std::vector<std::string>{"a", "", ""}));
    fields = {"old0", "old1", "old2"};
    Zdyzh::SplitFields("", ',', fields);
    EXPECT_EQ(fields, (std::vector<std::string>{"", "old1", "old2"}));
    Zdyzh::SplitFields("1,2,3,4,5", ',', fields);
    EXPECT_EQ(fields, (std::vector<std::string>{"1", "2", "3"}));
}

TEST(SplitFields, storesAtMost32767Fields) {
    std::vector<std::string> fields(40000, "old");
    // 39999 separators make 40000 fields, enough for the whole array; the last one stored is the
    // 32767th, at index 32766.
    Zdyzh::SplitFields(std::string(39999, ','), ',', fields);
    EXPECT_EQ(fields[32766], "");
    EXPECT_EQ(fields[32767], "old");
}

// Random lines of separators, letters and GBK bytes, split as a field at a time would split them;
// lines of every length cross the eight-byte steps of the search.
TEST(SplitFields, agreesWithAFieldAtATimeSplitOnRandomLines) {
    // The comma is listed twice so that empty fields come up often. In rounds split at commas the
    // tab is an ordinary byte, and the other way round.
    const char bytes[] = {',', ',', 'a', 'b', '\xB4', '\t'};
    // The fixed seed gives the same lines on every run, so a failure can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        for (std::size_t k = random() % 40; k > 0; --k) {
            line += bytes[random() % std::size(bytes)];
        }
        const char separator = random() % 4 == 0 ? '\t' : ',';
        std::vector<std::string_view> expected;
        for (std::size_t start = 0;;) {
            const std::size_t end = line.find(separator, start);
            // For the last field end is npos, and npos - start is still at least the length of the
            // rest, so substr takes all of it.
            expected.push_back(std::string_view(line).substr(start, end - start));
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        const std::size_t room = 1 + random() % 12;
        // SplitViews stops when its array is full, so the expected fields are cut to the same room
        // of 1 to 12.
        expected.resize(std::min(expected.size(), room));
        std::vector<std::string_view> fields(room);
        const std::size_t written = Zdyzh::SplitViews(line, separator, fields);
        fields.resize(written);
        ASSERT_EQ(fields, expected) << testing::PrintToString(line) << " into " << room;
    }
}

// A text of line feeds, carriage returns, end marks and letters, read line by line: each line is
// its bytes up to the line feed, cut at an end mark, without carriage returns. Texts longer than
// the first block make the reader grow and move what it holds; the line before the one in hand
// still reads as it did, as a streamed table's row above relies on.
TEST(TextLines, readsEachLineAsALineAtATimeReadingDoes) {
    TempDir dir;
    const char bytes[] = {'a', 'b', ',', '\r', '\n', '\x1A', '\x80', 'c', 'd', 'e'};
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        std::string text;
        // Past two of the reader's 1 MB blocks once, past its first small one now and then.
        const std::size_t length = round == 0 ? 2500000 : round % 10 == 0 ? 20000 : random() % 300;
        for (std::size_t k = 0; k < length; ++k) {
            text += bytes[random() % std::size(bytes)];
        }
        rtl::InputFile file(dir.Write("lines.txt", text));
        Zdyzh::TextLines lines(file);
        std::string_view before;
        std::string expectedBefore;
        // The bound includes the size itself, because an empty text, or one ending in a line feed,
        // still has an empty last line. Without a further line feed end is the size, so start
        // passes it and the loop ends.
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            std::string expected = text.substr(start, end - start);
            // Without an end mark find returns npos and the whole line is kept.
            expected = expected.substr(0, expected.find('\x1A'));
            std::erase(expected, '\r');
            const std::string_view line = lines.ReadLine();
            ASSERT_EQ(line, expected) << "round " << round << " at " << start;
            // The earlier view is compared only after the next ReadLine, since it is that call
            // which may move the text the view points into.
            ASSERT_EQ(before, expectedBefore) << "round " << round << " before " << start;
            before = line;
            expectedBefore = expected;
            start = end + 1;
        }
    }
}

// Positions count from 1, and 0 means not found: from position 3 the next comma of "a,b,c" is at
// 4. Matches may overlap, so "aaaa" holds "aa" at 1, 2 and 3. TrimText drops blanks and control
// characters at the front and keeps the blank at the end.
TEST(TextHelpers, posFromCountSeparatorsAndTrimText) {
    EXPECT_EQ(Zdyzh::PosFrom(1, "a,b,c", ","), 2);
    EXPECT_EQ(Zdyzh::PosFrom(3, "a,b,c", ","), 4);
    EXPECT_EQ(Zdyzh::PosFrom(5, "a,b,c", ","), 0);
    EXPECT_EQ(Zdyzh::CountSeparators("a,b,,c,", ","), 4);
    EXPECT_EQ(Zdyzh::CountSeparators("aaaa", "aa"), 3);
    EXPECT_EQ(Zdyzh::TrimText(" \t\x01x y "), "x y ");
}

} // namespace
