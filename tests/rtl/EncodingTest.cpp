/*
 * Checks how a file is judged to be GBK or UTF-8, first line by line and then as a whole, and how
 * invalid UTF-8 is repaired. A line may fit both encodings, so the verdict on a file rests on
 * lines that fit just one; two such lines that disagree make the file refused. The file tests
 * write real bytes to a temporary directory and let DetectEncoding read them back.
 */
#include "rtl/encoding.h"
#include "rtl/errors.h"
#include "rtl/gbk.h"

#include "../TempDir.h"

#include <gtest/gtest.h>

namespace {

// The first byte, BD, can only continue a UTF-8 character, never begin one, so this text cannot be
// taken for UTF-8.
const std::string kGbkSettlement = "\xBD\xE1\xCF\xA2"; // 结息
const std::string kGbkNotice = "\xCD\xA8\xD6\xAA";     // 通知, whose bytes are also UTF-8

struct LineCase {
    const char* name;
    std::string line;
    rtl::LineKind kind;
};

// The fixture has the same name as the function under test, so the call inside the test needs its
// rtl:: prefix.
class KindOfLine : public testing::TestWithParam<LineCase> {};

TEST_P(KindOfLine, isJudgedByWhatTheBytesCanBe) {
    EXPECT_EQ(rtl::KindOfLine(GetParam().line), GetParam().kind);
}

// Gbk is also the answer for bytes that are merely not UTF-8: the cut case has five bytes, which
// cannot all form two-byte characters.
INSTANTIATE_TEST_SUITE_P(
    Encoding, KindOfLine,
    testing::Values(LineCase{"ascii", "20240101,N14.2", rtl::LineKind::Ascii},
                    LineCase{"gbkNotUtf8", "20240101," + kGbkSettlement, rtl::LineKind::Gbk},
                    LineCase{"utf8AboveU0800", "20240101,结息", rtl::LineKind::Utf8},
                    LineCase{"gbkHanziThatAreUtf8Too", kGbkNotice, rtl::LineKind::Either},
                    LineCase{"twoByteUtf8ReadingAsHanzi", "caf\xC3\xA9", rtl::LineKind::Either},
                    LineCase{"utf8CutAtTheEnd", "结\xE6\x81", rtl::LineKind::Gbk}),
    [](const auto& info) { return std::string(info.param.name); });

struct FileCase {
    const char* name;
    std::string bytes;
    rtl::Encoding encoding;
    bool byteOrderMark;
};

class DetectEncoding : public testing::TestWithParam<FileCase> {};

TEST_P(DetectEncoding, decidesForTheWholeFile) {
    TempDir dir;
    const rtl::FileEncoding found = rtl::DetectEncoding(dir.Write("t.dhf", GetParam().bytes));
    EXPECT_EQ(found.encoding, GetParam().encoding);
    EXPECT_EQ(found.byteOrderMark, GetParam().byteOrderMark);
}

// Without a line that is clearly UTF-8 or a byte order mark, the answer is Gbk, even for pure
// ASCII. In utf8AcrossBlocks, 11 bytes and 2^20 - 12 bytes precede the Chinese character, so its
// first byte is the last of the first block and the other two open the next.
INSTANTIATE_TEST_SUITE_P(
    Encoding, DetectEncoding,
    testing::Values(
        FileCase{"gbk", "D8,C20\r\n" + kGbkSettlement + "\r\n", rtl::Encoding::Gbk, false},
        FileCase{"utf8", "D8,C20\n结息\n", rtl::Encoding::Utf8, false},
        FileCase{"utf8WithMark", "\xEF\xBB\xBFN4.0\n", rtl::Encoding::Utf8, true},
        FileCase{"asciiOnly", "N4.0,C0\n", rtl::Encoding::Gbk, false},
        FileCase{"onlyLinesThatCanBeEitherAreGbk", "N4.0\n" + kGbkNotice + "\n", rtl::Encoding::Gbk,
                 false},
        FileCase{"eitherLinesWithAUtf8Line", kGbkNotice + "\n结息\n", rtl::Encoding::Utf8, false},
        FileCase{"eitherLinesWithAGbkLine", kGbkNotice + "\n" + kGbkSettlement, rtl::Encoding::Gbk,
                 false},
        // A character across the reader's 1 MiB blocks is still whole; so is a line.
        FileCase{"utf8AcrossBlocks",
                 std::string(10, 'a') + "\n" + std::string((1 << 20) - 12, 'a') + "结\n",
                 rtl::Encoding::Utf8, false},
        FileCase{"asciiBlocksThenGbk", std::string((1 << 20) + 5, '\n') + kGbkSettlement,
                 rtl::Encoding::Gbk, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::string bytes;
    const char* message;
};

class RefusedEncoding : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedEncoding, namesTheLinesThatDisagree) {
    TempDir dir;
    const std::string path = dir.Write("t.dhf", GetParam().bytes);
    try {
        rtl::DetectEncoding(path);
        ADD_FAILURE() << "nothing was raised";
    } catch (const rtl::Exception& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

// The byte order marks are separate literals because a hex escape takes in every hex digit after
// it, and D would be one. The UTF-16 texts contain zero bytes, so their lengths are given.
INSTANTIATE_TEST_SUITE_P(
    Encoding, RefusedEncoding,
    testing::Values(
        // A GBK ledger with a line appended from a UTF-8 terminal.
        RefusedCase{"gbkThenUtf8", "D8,C20\n" + kGbkSettlement + "\n20240101,结息\n",
                    "文件混用两种编码：第2行是GBK，第3行是UTF-8：请把整个文件另存为UTF-8或GBK"},
        RefusedCase{"utf8ThenGbk", "结息\n\n" + kGbkSettlement,
                    "文件混用两种编码：第1行是UTF-8，第3行是GBK：请把整个文件另存为UTF-8或GBK"},
        RefusedCase{
            "markBeforeGbk",
            "\xEF\xBB\xBF"
            "D8\n" +
                kGbkSettlement + "\n",
            "文件以UTF-8的字节顺序标记开头，第2行却不是UTF-8：请把整个文件另存为UTF-8或GBK"},
        RefusedCase{"utf16",
                    std::string("\xFF\xFE"
                                "D\0"
                                "8\0",
                                6),
                    "文件是UTF-16或UTF-32编码：请把整个文件另存为UTF-8或GBK"},
        RefusedCase{"utf16BigEndian", std::string("\xFE\xFF\0D", 4),
                    "文件是UTF-16或UTF-32编码：请把整个文件另存为UTF-8或GBK"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValidUtf8, replacesEachStrayByteAndKeepsTheRest) {
    std::string out;
    // The cut character at the end leaves two bytes, and each is replaced by its own U+FFFD, not
    // one for the pair.
    rtl::ValidUtf8("a\xFF结\xE6\x81", out);
    EXPECT_EQ(out, "a\xEF\xBF\xBD结\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(rtl::IsUtf8(out));
}

} // namespace
