// The eight-byte tests the table loops rely on must mark exactly the bytes a byte-by-byte test
// marks: every byte value at every place of a word, among neighbours that differ from it by one
// (where a borrow or carry between bytes would show).

#include "rtl/words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

// The mask a byte-by-byte test gives: the top bit of each byte for which it holds.
template <typename Holds>
std::uint64_t MarksOf(const std::array<unsigned char, 8>& bytes, Holds holds) {
    std::uint64_t marks = 0;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (holds(bytes[k])) {
            marks |= std::uint64_t{0x80} << (8 * k);
        }
    }
    return marks;
}

std::uint64_t WordOf(const std::array<unsigned char, 8>& bytes) {
    return rtl::LoadWord(reinterpret_cast<const char*>(bytes.data()));
}

TEST(Words, markExactlyTheBytesAByteByByteTestMarks) {
    const unsigned char wanted[] = {',', '\t', '"', '\\', '\r', '\n', 26, 0, 0x7F, 0x80, 0xFF};
    for (int value = 0; value < 256; ++value) {
        for (std::size_t place = 0; place < 8; ++place) {
            for (const int around : {value - 1, value + 1, 0, 0xFF, 0x20, 0x1F}) {
                std::array<unsigned char, 8> bytes;
                bytes.fill(static_cast<unsigned char>(around & 0xFF));
                bytes[place] = static_cast<unsigned char>(value);
                const std::uint64_t word = WordOf(bytes);
                for (const unsigned char byte : wanted) {
                    const std::uint64_t marks =
                        MarksOf(bytes, [byte](unsigned char c) { return c == byte; });
                    ASSERT_EQ(rtl::BytesEqual(word, byte), marks)
                        << value << " at " << place << " among " << around << " for " << +byte;
                    ASSERT_EQ(rtl::CountMarked(marks), static_cast<std::size_t>(std::count(
                                                           bytes.begin(), bytes.end(), byte)));
                }
                ASSERT_EQ(rtl::ControlOrHighBytes(word),
                          MarksOf(bytes, [](unsigned char c) { return c < 0x20 || c >= 0x80; }))
                    << value << " at " << place << " among " << around;
                if (around != value) { // the byte is the only one of its value
                    ASSERT_EQ(rtl::FirstMarked(rtl::BytesEqual(word, bytes[place])), place);
                }
            }
        }
    }
}

TEST(Words, theFirstByteInTheTextIsTheLowestOfTheWord) {
    const std::string text = "abcdefgh";
    EXPECT_EQ(rtl::LoadWord(text.data()) & 0xFF, static_cast<std::uint64_t>('a'));
    EXPECT_EQ(rtl::FirstMarked(rtl::BytesEqual(rtl::LoadWord(text.data()), 'c')), 2u);
}

TEST(Words, cellsOneByteApartAreOnePiece) {
    const std::string line = "ab,cd,,e";
    const std::string_view text(line);
    EXPECT_TRUE(rtl::FollowsAfterOneByte(text.substr(0, 2), text.substr(3, 2)));
    EXPECT_TRUE(rtl::FollowsAfterOneByte(text.substr(3, 2), text.substr(6, 0)));
    EXPECT_FALSE(rtl::FollowsAfterOneByte(text.substr(0, 2), text.substr(6, 2)));
    EXPECT_FALSE(rtl::FollowsAfterOneByte(std::string_view(), text.substr(1, 1)));
}

} // namespace
