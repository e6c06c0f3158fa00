#include "rtl/files.h"
#include "rtl/errors.h"
#include "rtl/gbk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string IoMessage(const std::string& path) {
    try {
        rtl::ReadWholeFile(path);
    } catch (const rtl::EInOutError& e) {
        return e.what();
    }
    return "no error";
}

TEST(ReadWholeFile, readsEveryByte) {
    const fs::path path = fs::temp_directory_path() / "vantel_files_test.bin";
    const std::string bytes("a\r\n\x1a\0b", 6);
    std::ofstream(path, std::ios::binary) << bytes;
    EXPECT_EQ(rtl::ReadWholeFile(path.string()), bytes);
    fs::remove(path);
}

TEST(ReadWholeFile, failuresCarryTheRunTimeMessages) {
    EXPECT_EQ(IoMessage("/nonexistent-vantel/none.dhf"), "File not found");
    EXPECT_EQ(IoMessage(fs::temp_directory_path().string()), "File access denied");
    EXPECT_EQ(IoMessage(std::string("bad\0name", 8)), "Invalid filename");
    EXPECT_EQ(IoMessage("/etc/passwd/child"), "I/O error 20");
}

TEST(ReadWholeFile, unreadableFile_isAccessDenied) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const fs::path path = fs::temp_directory_path() / "vantel_unreadable.dhf";
    std::ofstream(path) << "x";
    fs::permissions(path, fs::perms::none);
    EXPECT_EQ(IoMessage(path.string()), "File access denied");
    fs::remove(path);
}

TEST(Gbk, decodesAndEncodesChineseText) {
    const std::string gbk = "\xC0\xFB\xC2\xCA"; // 利率
    EXPECT_EQ(rtl::GbkToUtf8(gbk), "利率");
    EXPECT_EQ(rtl::Utf8ToGbk("利率"), gbk);
    EXPECT_EQ(rtl::GbkToUtf8("C12"), "C12");
}

TEST(Gbk, aCharacterCutInHalf_becomesReplacementCharacter) {
    EXPECT_EQ(rtl::GbkToUtf8("a\xC0"), "a\xEF\xBF\xBD");
    EXPECT_EQ(rtl::GbkToUtf8("\xC0\xFB\xC2"), "利\xEF\xBF\xBD");
}

TEST(Gbk, byte0x80_isTheEuroSignBothWays) {
    EXPECT_EQ(rtl::GbkToUtf8("\x80"
                             "5"),
              "€5");
    EXPECT_EQ(rtl::Utf8ToGbk("利€"), "\xC0\xFB\x80");
}

struct EncodingCase {
    const char* name;
    std::string bytes;
    rtl::Encoding encoding;
    bool byteOrderMark;
    friend void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }
};

class DetectEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(DetectEncoding, byMarkOrByWellFormedUtf8) {
    const fs::path path =
        fs::temp_directory_path() / (std::string("vantel_encoding_") + GetParam().name + ".dhf");
    std::ofstream(path, std::ios::binary) << GetParam().bytes;
    const rtl::FileEncoding found = rtl::DetectEncoding(path.string());
    EXPECT_EQ(found.encoding, GetParam().encoding);
    EXPECT_EQ(found.byteOrderMark, GetParam().byteOrderMark);
    fs::remove(path);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DetectEncoding,
    testing::Values(EncodingCase{"gbk", "\xBD\xE1\xCF\xA2\n", rtl::Encoding::Gbk, false},
                    EncodingCase{"utf8", "结息\n", rtl::Encoding::Utf8, false},
                    EncodingCase{"utf8WithMark", "\xEF\xBB\xBFN4.0\n", rtl::Encoding::Utf8, true},
                    EncodingCase{"asciiOnly", "N4.0,C0\n", rtl::Encoding::Gbk, false},
                    EncodingCase{"utf8CutAtTheEnd", "结\xE6\x81", rtl::Encoding::Gbk, false},
                    // A character across the reader's 1 MiB blocks is still whole.
                    EncodingCase{"utf8AcrossBlocks", std::string((1 << 20) - 1, 'a') + "结",
                                 rtl::Encoding::Utf8, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
