/*
 * Builds dBase tables in memory, saves them in a temporary folder and checks the grid or the error
 * text that loading them gives. DbfBuilder lays out the bytes from field descriptions and records;
 * the fixture writes them to a file, runs Zdyzh::LoadTableFile on it and hands back the grid or
 * the message raised. The stamp tests send single eight-byte values down the same path. The tests
 * at the end need no file: they call the number helpers directly.
 */
#include "../TempDir.h"
#include "Zdyzh/Zdyzh.h"
#include "rtl/errors.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace {

using Zdyzh::Grid;

// The length and the decimals take one byte each in the descriptor, so a field is at most 255
// bytes wide.
struct Field {
    std::string name;
    char type;
    unsigned char length;
    unsigned char decimals = 0;
};

// A dBase table written byte by byte: the header, one descriptor per field, the terminator,
// then each record as its deletion flag and the field bytes.
class DbfBuilder {
  public:
    explicit DbfBuilder(std::vector<Field> fields) : fields_(std::move(fields)) {}

    // Pads or cuts each value to its field's length, so that all records have the same size: "abc"
    // in a field of 5 becomes "abc" and two blanks. There must be at least as many values as
    // fields, since values[k] is read without a check.
    DbfBuilder& Record(const std::vector<std::string>& values, char flag = ' ') {
        std::string record(1, flag);
        for (std::size_t k = 0; k < fields_.size(); ++k) {
            std::string value = values[k];
            value.resize(fields_[k].length, ' ');
            record += value;
        }
        records_.push_back(record);
        return *this;
    }

    // A promised count replaces the true one in the header, for files whose header disagrees with
    // their records. UINT32_MAX stands for the true count and so cannot itself be promised.
    std::string Bytes(std::uint32_t promisedRecords = UINT32_MAX) const {
        const std::uint32_t count = promisedRecords == UINT32_MAX
                                        ? static_cast<std::uint32_t>(records_.size())
                                        : promisedRecords;
        // 32 bytes of header, 32 for each field and one for the terminator: one field gives 65,
        // 300 fields give 9633. Sixteen bits hold this for up to 2046 fields.
        const auto headerLength = static_cast<std::uint16_t>(32 + 32 * fields_.size() + 1);
        std::string bytes(32, '\0');
        bytes[0] = 0x03;
        for (int k = 0; k < 4; ++k) {
            bytes[4 + k] = static_cast<char>((count >> (8 * k)) & 0xFF);
        }
        bytes[8] = static_cast<char>(headerLength & 0xFF);
        bytes[9] = static_cast<char>(headerLength >> 8);
        for (const Field& field : fields_) {
            std::string descriptor(32, '\0');
            // The zeros not overwritten pad the name; one of up to 10 bytes keeps a zero between
            // it and the type at offset 11.
            descriptor.replace(0, field.name.size(), field.name);
            descriptor[11] = field.type;
            descriptor[16] = static_cast<char>(field.length);
            descriptor[17] = static_cast<char>(field.decimals);
            bytes += descriptor;
        }
        bytes += '\r';
        for (const std::string& record : records_) {
            bytes += record;
        }
        return bytes + '\x1a';
    }

  private:
    std::vector<Field> fields_;
    std::vector<std::string> records_;
};

// Lowest byte first, as both halves of a stamp are stored: 2451545 is 0x256859 and gives 59 68 25
// 00.
std::string LittleEndian(std::uint32_t value) {
    std::string bytes;
    for (int k = 0; k < 4; ++k) {
        bytes += static_cast<char>((value >> (8 * k)) & 0xFF);
    }
    return bytes;
}

class DbfTest : public testing::Test {
  protected:
    Grid Load(const std::string& bytes, const std::string& name = "t.dbf") {
        Grid grid;
        Zdyzh::LoadTableFile(dir.Write(name, bytes), grid);
        return grid;
    }

    // The grid belongs to the caller, so that a test can look at what a failed load left in it.
    std::string LoadError(const std::string& bytes, Grid& grid) {
        try {
            Zdyzh::LoadTableFile(dir.Write("t.dbf", bytes), grid);
        } catch (const rtl::Exception& e) {
            return e.what();
        }
        return "no error";
    }

    TempDir dir;
};

TEST_F(DbfTest, headingsNamesAndRecords) {
    const std::string bytes =
        DbfBuilder({{"NAME", 'C', 20},
                    {"AMOUNT", 'N', 10, 2},
                    {"DAY", 'D', 8},
                    {"OK", 'L', 1},
                    {"NOTE", 'M', 10},
                    {"STAMP", 'T', 8},
                    {"ODD", 'X', 5}})
            .Record({"\xD5\xC5\xC8\xFD", "   1234.50", "20050601", "T",
                     std::string("\x01\0\0\0", 4), std::string(8, '\0'), "abc"})
            .Record({"Li", "7.00", "20051201", "F", "\xFF\xFF\xFF\xFF", std::string(8, '\0'), ""},
                    '*')
            .Bytes();
    const Grid grid = Load(bytes, "T.DbF");
    // Seven fields and the row-number column make 8 columns; two records below the two heading
    // rows make 4 rows.
    EXPECT_EQ(grid.ColCount(), 8);
    EXPECT_EQ(grid.RowCount(), 4);
    // A heading need not repeat the descriptor: the memo of length 10 shows as M8.0, the 8-byte
    // stamp as C14 and the logical field as C1, while type X keeps its letter and length.
    const std::vector<std::string> headings{"C20", "N10.2", "D8", "C1", "M8.0", "C14", "X5"};
    const std::vector<std::string> names{"NAME", "AMOUNT", "DAY", "OK", "NOTE", "STAMP", "ODD"};
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(grid.Cell(k, 0), headings[static_cast<std::size_t>(k - 1)]);
        EXPECT_EQ(grid.Cell(k, 1), names[static_cast<std::size_t>(k - 1)]);
    }
    EXPECT_EQ(grid.Cell(0, 2), "1");
    // The name's four GBK bytes become two characters, and the padding to 20 bytes stays: 20 - 4 =
    // 16 blanks.
    EXPECT_EQ(grid.Cell(1, 2), "张三" + std::string(16, ' '));
    EXPECT_EQ(grid.Cell(2, 2), "   1234.50");
    EXPECT_EQ(grid.Cell(4, 2), "T");
    // A memo cell shows the number in the first four of its bytes, lowest first: 01 00 00 00 is 1,
    // and FF FF FF FF in the next record is -1.
    EXPECT_EQ(grid.Cell(5, 2), "1");
    EXPECT_EQ(grid.Cell(7, 2), "abc  ");
    // The deleted record is shown like the others.
    EXPECT_EQ(grid.Cell(0, 3), "2");
    EXPECT_EQ(grid.Cell(1, 3), "Li" + std::string(18, ' '));
    EXPECT_EQ(grid.Cell(5, 3), "-1");
    EXPECT_EQ(grid.FixedRows(), 2);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 2);
}

// A stamp as the file stores it, a day and the milliseconds since midnight, with the text its cell
// must show. PrintTo lets GoogleTest name the case in a failure.
struct StampCase {
    const char* name;
    std::uint32_t julianDay;
    std::uint32_t milliseconds;
    const char* text;
    friend void PrintTo(const StampCase& c, std::ostream* os) { *os << c.name; }
};

class DbfStampTest : public DbfTest, public testing::WithParamInterface<StampCase> {};

// The text stops at the minute and drops the rest: 52200000 ms are 870 minutes, 14:30, while
// 3599999 ms, one short of an hour, still read 00:59.
TEST_P(DbfStampTest, dateAndTimeText) {
    const std::string value =
        LittleEndian(GetParam().julianDay) + LittleEndian(GetParam().milliseconds);
    const Grid grid = Load(DbfBuilder({{"STAMP", 'T', 8}}).Record({value}).Bytes());
    EXPECT_EQ(grid.Cell(1, 2), GetParam().text);
}

// The function at the end names each test after its case; GoogleTest takes only letters, digits
// and underscores there. The 0x20202020 of the blanks case is four spaces.
INSTANTIATE_TEST_SUITE_P(
    Stamps, DbfStampTest,
    testing::Values(StampCase{"firstDayOf2000", 2451545, 52200000, "2000-01-01 14:30"},
                    StampCase{"lastDayOf1999", 2451544, 52200000, "1999-12-31 14:30"},
                    StampCase{"midnight", 2453523, 0, "2005-06-01 00:00"},
                    // Before 1926 the Julian day needs its third byte.
                    StampCase{"march1900", 2415080, 3599999, "1900-03-01 00:59"},
                    // An empty field holds no day at all; one outside 1900-2099 keeps its year.
                    StampCase{"zeroBytes", 0, 0, ""},
                    StampCase{"blanks", 0x20202020, 0x20202020, ""},
                    StampCase{"year2200", 2524594, 86340000, "2200-01-01 23:59"},
                    StampCase{"year1800", 2378497, 0, "1800-01-01 00:00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DbfTest, headerLength65_givesOneField) {
    const Grid grid = Load(DbfBuilder({{"A", 'C', 3}}).Record({"xyz"}).Bytes());
    EXPECT_EQ(grid.ColCount(), 2);
    EXPECT_EQ(grid.Cell(1, 2), "xyz");
}

// The headings are already in the grid when the load fails. A normal load leaves the current cell
// at column 1, row 2: with two rows there is no row 2, and with one column no column 1.
TEST_F(DbfTest, noRecordOrNoField_failsAfterTheHeadings) {
    Grid grid;
    EXPECT_EQ(LoadError(DbfBuilder({{"A", 'C', 3}}).Bytes(), grid), "Grid index out of range");
    EXPECT_EQ(grid.Cell(1, 0), "C3");
    EXPECT_EQ(grid.RowCount(), 2);
    Grid noField;
    EXPECT_EQ(LoadError(DbfBuilder({}).Record({}).Bytes(), noField), "Grid index out of range");
    EXPECT_EQ(noField.ColCount(), 1);
}

TEST_F(DbfTest, shortFiles_failBeforeTheGridChanges) {
    // The full file has 65 + 2 * 4 + 1 = 74 bytes. Cut at 10 it ends within the header, at 40
    // within the field descriptor, and at 69 right after the first record, so that the second is
    // missing.
    const std::string full = DbfBuilder({{"A", 'C', 3}}).Record({"abc"}).Record({"def"}).Bytes();
    for (std::size_t length : {std::size_t{10}, std::size_t{40}, full.size() - 5}) {
        Grid grid(3, 3, 0, 0);
        grid.SetCell(1, 1, "kept");
        EXPECT_EQ(LoadError(full.substr(0, length), grid), "Read beyond end of file") << length;
        EXPECT_EQ(grid.Cell(1, 1), "kept");
        EXPECT_EQ(grid.RowCount(), 3);
    }
}

TEST_F(DbfTest, hugeRecordCount_failsWithoutSizingTheGrid) {
    Grid grid;
    const std::string bytes = DbfBuilder({{"A", 'C', 3}}).Record({"abc"}).Bytes(2000000000);
    EXPECT_EQ(LoadError(bytes, grid), "Read beyond end of file");
    // Five rows are the default of a fresh grid, which shows that the load failed before it sized
    // anything.
    EXPECT_EQ(grid.RowCount(), 5);
}

TEST_F(DbfTest, recordCountOf2To31_wrapsToNoRows) {
    Grid grid;
    // As a signed 32-bit number 0x80000000 is negative, and a grid turns a row count below one
    // into one.
    const std::string bytes = DbfBuilder({{"A", 'C', 3}}).Record({"abc"}).Bytes(0x80000000u);
    EXPECT_EQ(LoadError(bytes, grid), "Grid index out of range");
    EXPECT_EQ(grid.RowCount(), 1);
}

TEST_F(DbfTest, readOnlyFile_loads) {
    const std::string path = dir.Write("ro.dbf", DbfBuilder({{"A", 'C', 1}}).Record({"x"}).Bytes());
    // With only the owner's read permission left, opening the file for writing as well would fail,
    // except for root.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    Grid grid;
    Zdyzh::LoadTableFile(path, grid);
    EXPECT_EQ(grid.Cell(1, 2), "x");
}

// 300 does not fit in one byte: a counter of that size would wrap to 44. The last field, number
// 299, lands in column 300 with the value 299 % 10 = 9.
TEST_F(DbfTest, moreThan255Fields_load) {
    std::vector<Field> fields;
    std::vector<std::string> values;
    for (int k = 0; k < 300; ++k) {
        fields.push_back({std::string("F").append(std::to_string(k)), 'C', 1});
        values.push_back(std::to_string(k % 10));
    }
    const Grid grid = Load(DbfBuilder(fields).Record(values).Bytes());
    EXPECT_EQ(grid.ColCount(), 301);
    EXPECT_EQ(grid.Cell(300, 1), "F299");
    EXPECT_EQ(grid.Cell(300, 2), "9");
}

// A table written by shapelib's dbfcreate and dbfadd.
TEST_F(DbfTest, tableWrittenByAnotherProgram_loads) {
    const std::string base = (dir.Path() / "people").string();
    const std::string command = "cd '" + dir.Path().string() +
                                "' && dbfcreate people -s NAME 12 -n AMOUNT 10 2 && "
                                "dbfadd people 'Zhang San' 1234.5 && dbfadd people Li 7";
    // The test fails here, rather than being skipped, when the two tools are not installed.
    ASSERT_EQ(std::system(command.c_str()), 0) << "dbfcreate and dbfadd come with shapelib";
    Grid grid;
    Zdyzh::LoadTableFile(base + ".dbf", grid);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.Cell(1, 0), "C12");
    EXPECT_EQ(grid.Cell(2, 0), "N10.2");
    EXPECT_EQ(grid.Cell(1, 1), "NAME");
    EXPECT_EQ(grid.Cell(2, 1), "AMOUNT");
    EXPECT_EQ(grid.Cell(1, 2), "Zhang San   ");
    EXPECT_EQ(grid.Cell(2, 2), "   1234.50");
    EXPECT_EQ(grid.Cell(2, 3), "      7.00");
}

// The result wraps at 32 bits, so "FFFFFFFF" is -1 and a ninth digit pushes the first one out. ':'
// follows '9' in ASCII and counts as 10.
TEST(HexToInt, readsHexadecimalIn32Bits) {
    EXPECT_EQ(Zdyzh::HexToInt("ff"), 255);
    EXPECT_EQ(Zdyzh::HexToInt("7FFFFFFF"), INT32_MAX);
    EXPECT_EQ(Zdyzh::HexToInt("FFFFFFFF"), -1);
    EXPECT_EQ(Zdyzh::HexToInt(""), 0);
    EXPECT_EQ(Zdyzh::HexToInt(":"), 10);
    EXPECT_EQ(Zdyzh::HexToInt("100000000"), 0);
}

// A negative base gives a real number even for a fractional exponent, with the sign chosen by the
// rounded exponent: 3.4 counts as the odd 3, so the result is negative. A base of 0 gives 0 even
// for the exponent 0, unlike std::pow, which gives 1.
TEST(PowerOf, realPowersWithTheSignOfTheRoundedExponent) {
    EXPECT_EQ(Zdyzh::PowerOf(256, 0), 1.0L);
    EXPECT_EQ(Zdyzh::PowerOf(0, 0), 0.0L);
    EXPECT_EQ(Zdyzh::PowerOf(0, 5), 0.0L);
    EXPECT_NEAR(Zdyzh::PowerOf(-2, 3), -8.0L, 1e-15L);
    EXPECT_NEAR(Zdyzh::PowerOf(-2, 2), 4.0L, 1e-15L);
    EXPECT_NEAR(Zdyzh::PowerOf(2, 0.5), 1.41421356237309504880L, 1e-15L);
    EXPECT_GT(Zdyzh::PowerOf(-2, 2.5), 0); // 2.5 rounds to the even 2
    EXPECT_LT(Zdyzh::PowerOf(-2, 3.4), 0);
    EXPECT_NEAR(Zdyzh::PowerOf(256, 3), 16777216.0L, 1e-9L);
}

// The first argument is the lowest byte: (0, 1, 0, 0) is 1 * 256, and 128 in the last place sets
// just the sign bit.
TEST(BytesToInt, littleEndianSigned) {
    EXPECT_EQ(Zdyzh::BytesToInt(0, 1, 0, 0), 256);
    EXPECT_EQ(Zdyzh::BytesToInt(1, 0, 0, 0), 1);
    EXPECT_EQ(Zdyzh::BytesToInt(255, 255, 255, 255), -1);
    EXPECT_EQ(Zdyzh::BytesToInt(0, 0, 0, 128), INT32_MIN);
}

} // namespace
