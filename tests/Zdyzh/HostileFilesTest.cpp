#include "../TempDir.h"
#include "Zdyzh/Zdyzh.h"
#include "rtl/errors.h"

#include <gtest/gtest.h>

namespace {

const char kTooManyCells[] = "表格文件有误：单元格数远超文件内容";

std::string Repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

std::string LoadError(const TempDir& dir, const std::string& name, const std::string& bytes) {
    Zdyzh::Grid grid;
    try {
        Zdyzh::LoadTableFile(dir.Write(name, bytes), grid);
    } catch (const rtl::Exception& e) {
        return e.what();
    }
    return "no error";
}

// A wide row followed by many empty lines would repeat its cells in every row below.
TEST(HostileFiles, shortLinesUnderAWideRow_failInsteadOfExhaustingMemory) {
    TempDir dir;
    const int columns = 5000;
    const std::string header = std::string("C1").append(Repeat(",C1", columns - 1)) + "\n";
    const std::string titles = std::string("t").append(Repeat(",t", columns - 1)) + "\n";
    EXPECT_EQ(LoadError(dir, "wide.dhf", header + titles + std::string(20000, '\n')),
              kTooManyCells);
    EXPECT_EQ(LoadError(dir, "wide.txt",
                        header.substr(0, 2) + Repeat("`C1", columns - 1) + "\n" +
                            Repeat("t`", columns) + "\n" + std::string(20000, '\n')),
              kTooManyCells);
}

// Short lines repeating the row above are the format's own rule, however many the file has.
TEST(HostileFiles, shortLinesUnderAModestRow_load) {
    TempDir dir;
    const std::string header = std::string("C4").append(Repeat(",C4", 19)) + "\n";
    const std::string titles = std::string("t").append(Repeat(",t", 19)) + "\n";
    EXPECT_EQ(LoadError(dir, "short.dhf", header + titles + Repeat("1990,4,15\n", 6000)),
              "no error");
    EXPECT_EQ(LoadError(dir, "empty.dhf", header + titles + std::string(400, '\n')), "no error");
}

TEST(HostileFiles, ordinaryFilesStayWithinTheBudget) {
    TempDir dir;
    const std::string rows = Repeat("2006,8,19,0.72,1.80,2.25,2.52,3.06,3.69,4.14\n", 5000);
    EXPECT_EQ(LoadError(dir, "rates.dhf",
                        "N4.0,N2.0,N2.0,C0,C3,C6,C12,C24,C36,C60\n"
                        "y,m,d,a,b,c,d,e,f,g\n" +
                            rows),
              "no error");
    EXPECT_EQ(LoadError(dir, "empty.dhf", "C1,C1,C1\nx,y,z\n" + Repeat(",,\n", 1000)), "no error");
    EXPECT_EQ(LoadError(dir, "twolines.dhf", "C1,C1,C1\nx,y,z\n"), "no error");
}

// Memo fields of length 0 still show a number: two thousand of them in records of one byte each
// would make 80 million cells out of 100 kilobytes.
TEST(HostileFiles, dbfWithZeroLengthFieldsInTinyRecords_fails) {
    TempDir dir;
    const int fields = 2000;
    const int records = 40000;
    const int headerLength = 32 + 32 * fields + 1;
    std::string bytes(32, '\0');
    bytes[4] = static_cast<char>(records & 0xFF);
    bytes[5] = static_cast<char>(records >> 8);
    bytes[8] = static_cast<char>(headerLength & 0xFF);
    bytes[9] = static_cast<char>(headerLength >> 8);
    for (int k = 0; k < fields; ++k) {
        std::string descriptor(32, '\0');
        descriptor[0] = 'M';
        descriptor[11] = 'M';
        bytes += descriptor;
    }
    bytes += '\r' + std::string(records, ' ');
    EXPECT_EQ(LoadError(dir, "memo.dbf", bytes), kTooManyCells);
}

} // namespace
