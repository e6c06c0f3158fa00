/*
 * Checks the conversion of text to integers and reals, truncation to 64 bits, and the quoting of
 * file text in error messages. Tables of accepted texts give the exact value expected, and tables
 * of refused texts check that the message repeats the offending text. Reals are also compared bit
 * by bit with strtold over fixed and generated inputs. The quoting test ends by sending a long bad
 * text through StrToInt, which shows that conversion errors use the same shortened form.
 */
#include "rtl/convert.h"
#include "rtl/errors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// One accepted text and its value. The name becomes the suffix of the test name, so it must be
// unique and free of blanks and punctuation; PrintTo shows it in place of the raw bytes of the
// struct.
struct IntCase {
    const char* name;
    const char* text;
    std::int32_t value;
    friend void PrintTo(const IntCase& c, std::ostream* os) { *os << c.name; }
};

class StrToIntAccepts : public testing::TestWithParam<IntCase> {};

TEST_P(StrToIntAccepts, givesTheValue) {
    EXPECT_EQ(rtl::StrToInt(GetParam().text), GetParam().value);
}

// Hexadecimal texts may fill all 32 bits, so $FFFFFFFF reads as -1, whereas decimal texts must
// stay within the signed range. The smallest value is written as a subtraction because 2147483648
// alone does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToIntAccepts,
    testing::Values(IntCase{"plain", "2006", 2006}, IntCase{"leadingSpaces", "   12", 12},
                    IntCase{"plusSign", "+7", 7}, IntCase{"minusSign", "-15", -15},
                    IntCase{"leadingZeros", "0031", 31}, IntCase{"dollarHex", "$1F", 31},
                    IntCase{"xHex", "x10", 16}, IntCase{"upperXHex", "XfF", 255},
                    IntCase{"zeroXHex", "0x1A", 26}, IntCase{"negativeHex", "-$10", -16},
                    IntCase{"hexAllBits", "$FFFFFFFF", -1},
                    IntCase{"largest", "2147483647", 2147483647},
                    IntCase{"smallest", "-2147483648", -2147483647 - 1}),
    [](const auto& info) { return std::string(info.param.name); });

class StrToIntRejects : public testing::TestWithParam<const char*> {};

TEST_P(StrToIntRejects, withTheTextInTheMessage) {
    const std::string text = GetParam();
    try {
        rtl::StrToInt(text);
        FAIL() << "accepted '" << text << "'";
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
    }
}

// Leading spaces are accepted, but a trailing space or a leading tab is not. The decimal limits
// are passed by one in each direction, and $123456789 has nine hex digits where 32 bits hold
// eight. These cases have no names, as googletest would not accept such texts in a test name.
INSTANTIATE_TEST_SUITE_P(Texts, StrToIntRejects,
                         testing::Values("", " ", "-", "12 ", "1.5", "abc", "\t3", "2147483648",
                                         "-2147483649", "$", "0x", "$123456789", "1e3", "--1"));

struct RealCase {
    const char* name;
    const char* text;
    long double value;
    friend void PrintTo(const RealCase& c, std::ostream* os) { *os << c.name; }
};

class StrToFloatAccepts : public testing::TestWithParam<RealCase> {};

TEST_P(StrToFloatAccepts, givesTheValue) {
    EXPECT_EQ(rtl::StrToFloat(GetParam().text), GetParam().value);
}

// Unlike integers, reals may have blanks on both sides. Results are compared for equality, not
// closeness, with the long double literal.
INSTANTIATE_TEST_SUITE_P(Texts, StrToFloatAccepts,
                         testing::Values(RealCase{"whole", "10000", 10000.0L},
                                         RealCase{"fraction", "10000.99", 10000.99L},
                                         RealCase{"pointFirst", ".5", 0.5L},
                                         RealCase{"pointLast", "3.", 3.0L},
                                         RealCase{"negative", "-3000", -3000.0L},
                                         RealCase{"exponent", "1.5E3", 1500.0L},
                                         RealCase{"blanksAround", "  2.25 ", 2.25L}),
                         [](const auto& info) { return std::string(info.param.name); });

// Amounts and rates are read without strtold where that is exact: every value, down to the last
// bit and the sign of zero, must be the one strtold gives.
TEST(StrToFloat, givesStrtoldsValueToTheLastBit) {
    // 18446744073709551615 is 2^64 - 1, the largest integer whose digits fit 64 bits.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "+0.0",
                                      "0.1",
                                      "3.10",
                                      "1.1",
                                      "0.35",
                                      "2.75",
                                      "10000.55",
                                      "9999999999999999999",
                                      "18446744073709551615",
                                      "0.0000000000000000001",
                                      "123456789.0123456789",
                                      "1e-3",
                                      "-7.5e2",
                                      "5."};
    // The seed is fixed and the numbers are reduced with % instead of a library distribution,
    // whose results may differ between standard libraries. A failing text therefore turns up again
    // on the next run.
    std::mt19937_64 random(33);
    for (int i = 0; i < 20000; ++i) {
        // Lengths run from 1 to 20 digits. Numbers of 20 digits can exceed 2^64 - 1, so the texts
        // fall on both sides of what a 64-bit integer can hold.
        const int length = 1 + static_cast<int>(random() % 20);
        std::string digits;
        for (int k = 0; k < length; ++k) {
            digits += static_cast<char>('0' + random() % 10);
        }
        // The point may land before the first digit or after the last one: 123 can become .123 or
        // 123. with nothing following.
        digits.insert(random() % (digits.size() + 1), ".");
        texts.push_back((random() % 4 == 0 ? "-" : "") + digits);
    }
    for (const std::string& text : texts) {
        if (text == "." || text == "-.") {
            continue;
        }
        const long double expected = std::strtold(text.c_str(), nullptr);
        const long double read = rtl::StrToFloat(text);
        // Comparing bytes tells -0 from 0, which == would treat as equal. Ten bytes are the value
        // part of an 80-bit x87 long double; the padding after them is unspecified and must stay
        // out of the comparison.
        EXPECT_EQ(std::memcmp(&read, &expected, 10), 0) << text;
    }
}

class StrToFloatRejects : public testing::TestWithParam<const char*> {};

TEST_P(StrToFloatRejects, withTheTextInTheMessage) {
    const std::string text = GetParam();
    try {
        rtl::StrToFloat(text);
        FAIL() << "accepted '" << text << "'";
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid floating point value");
    }
}

// strtold would accept nan and inf, and would read 12a or 1e up to the first unusable character,
// so these cases demand more than a bare call to it. 1e5000 is beyond the range of an 80-bit long
// double.
INSTANTIATE_TEST_SUITE_P(Texts, StrToFloatRejects,
                         testing::Values("", ".", "1..2", "1.2.3", "-", "1,5", "12a", "e5", "1e",
                                         "1e5000", "nan", "inf"));

TEST(TruncToInt64, truncatesTowardZeroAndFailsBeyond63Bits) {
    EXPECT_EQ(rtl::TruncToInt64(10000.99L), 10000);
    EXPECT_EQ(rtl::TruncToInt64(-100.9L), -100);
    // This value needs all 63 bits. Passing through a double would round it to
    // 9223372036854774784. The next check uses 2^63, the first positive value that no longer fits.
    EXPECT_EQ(rtl::TruncToInt64(9223372036854775807.0L - 1024), 9223372036854774783LL);
    EXPECT_THROW(rtl::TruncToInt64(9223372036854775808.0L), rtl::EInvalidOp);
    try {
        rtl::TruncToInt64(1e30L);
        ADD_FAILURE() << "1e30 yuan did not raise";
    } catch (const rtl::EInvalidOp& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
}

TEST(QuotedText, fileTextInAMessageIsPrintableAndShort) {
    EXPECT_EQ(rtl::QuotedText("1..2"), "1..2");
    // Each control byte becomes a visible \xNN, so the terminal commands in this text are printed
    // instead of carried out.
    EXPECT_EQ(rtl::QuotedText("\x1B]0;x\a\x1B[2J"), "\\x1B]0;x\\x07\\x1B[2J");
    // The length is given because the text contains a zero byte, at which a plain literal would
    // end.
    EXPECT_EQ(rtl::QuotedText(std::string("a\0b", 3)), "a\\x00b");
    EXPECT_EQ(rtl::QuotedText(std::string(20000000, '7')), std::string(40, '7') + "…");
    std::string chinese;
    // Each of these characters takes three bytes in UTF-8. The limit is 40 characters, so the cut
    // comes after 120 bytes and splits none of them.
    for (int i = 0; i < 41; ++i) {
        chinese += "利";
    }
    EXPECT_EQ(rtl::QuotedText(chinese), chinese.substr(0, 40 * 3) + "…");
    try {
        // The escape sequence follows 100 nines and so lies beyond the cut; the message ends in
        // the ellipsis.
        rtl::StrToInt(std::string(100, '9') + "\x1B[2J");
        ADD_FAILURE() << "no error";
    } catch (const rtl::EConvertError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "'" + std::string(40, '9') + "…' is not a valid integer value");
    }
}

} // namespace
