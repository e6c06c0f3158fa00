/*
 * Checks reading a whole file and converting between GBK and UTF-8. The file tests write real
 * files in the temporary directory, or name paths that cannot be read, and compare the bytes or
 * the error text. The GBK tests compare exact bytes, including a character cut short and the
 * single-byte euro sign.
 */
#include "rtl/files.h"
#include "rtl/errors.h"
#include "rtl/gbk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Turns the outcome into text, so a read that unexpectedly succeeds shows up as "no error" in the
// comparison.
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
    // The length 6 is given because the text holds a zero byte, where a plain literal would end.
    const std::string bytes("a\r\n\x1a\0b", 6);
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the read.
    std::ofstream(path, std::ios::binary) << bytes;
    EXPECT_EQ(rtl::ReadWholeFile(path.string()), bytes);
    fs::remove(path);
}

TEST(ReadWholeFile, failuresCarryTheRunTimeMessages) {
    EXPECT_EQ(IoMessage("/nonexistent-vantel/none.dhf"), "File not found");
    EXPECT_EQ(IoMessage(fs::temp_directory_path().string()), "File access denied");
    // Three letters, the zero byte and four letters make 8; without the length the name would be
    // just "bad".
    EXPECT_EQ(IoMessage(std::string("bad\0name", 8)), "Invalid filename");
    // A file used as a directory fails with ENOTDIR, 20 on Linux, and the message carries that
    // number.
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
    // The literal is split because a hex escape would otherwise take the 5 as another of its
    // digits.
    EXPECT_EQ(rtl::GbkToUtf8("\x80"
                             "5"),
              "€5");
    EXPECT_EQ(rtl::Utf8ToGbk("利€"), "\xC0\xFB\x80");
}

} // namespace
