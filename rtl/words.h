#pragma once
// Text looked at eight bytes at a time, for the loops that split and write every cell of a large
// table. A word's first byte in the text is always its lowest, whatever the machine's byte order.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace rtl {

inline constexpr std::size_t kWordBytes = 8;

// The eight bytes from there, the first in the lowest place.
inline std::uint64_t LoadWord(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    return word;
}

// The top bit of each byte of the word that equals the given byte, and no other bit.
constexpr std::uint64_t BytesEqual(std::uint64_t word, unsigned char byte) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7F;
    const std::uint64_t differs = word ^ (kOnes * byte);
    return ~(((differs & kLowBits) + kLowBits) | differs | kLowBits);
}

// The top bit of each byte below 0x20 or from 0x80 on.
constexpr std::uint64_t ControlOrHighBytes(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7F;
    // A byte below 0x20 has none of the bits 0x60 set.
    const std::uint64_t below20 = ~(((word & kOnes * 0x60) + kLowBits) | word) & kHighBits;
    return (word & kHighBits) | below20;
}

// The last eight bytes of a text of at least eight, for the bytes from pos on that a loop of
// whole words left: marks of the word kept with the mask cover only those bytes.
struct LastWord {
    std::uint64_t word;
    std::uint64_t mask;
};
inline LastWord LastWordFrom(std::string_view text, std::size_t pos) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    const std::size_t before = pos + kWordBytes - text.size(); // bytes the loop already saw
    return {LoadWord(text.data() + text.size() - kWordBytes), kHighBits << (8 * before)};
}

// How many bytes a mask of top bits marks.
constexpr std::size_t CountMarked(std::uint64_t marks) {
    return static_cast<std::size_t>(((marks >> 7) * 0x0101010101010101) >> 56);
}

// Where in the text the byte marked lowest in a mask of top bits lies.
constexpr std::size_t FirstMarked(std::uint64_t marks) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

// Whether the cell begins one byte after the one before ends, as cells split from one line do:
// then the two and the separator between them are one piece of text.
inline bool FollowsAfterOneByte(std::string_view before, std::string_view cell) {
    const auto end = reinterpret_cast<std::uintptr_t>(before.data()) + before.size();
    return before.data() != nullptr && cell.data() != nullptr &&
           reinterpret_cast<std::uintptr_t>(cell.data()) == end + 1;
}

} // namespace rtl
