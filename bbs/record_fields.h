#pragma once
// Field access inside a BBS record held as raw bytes: little-endian numbers,
// NUL-terminated texts within a fixed width, and bit sets whose bit n is bit
// n % 8 of byte n / 8. Records are read and written as whole byte arrays so
// that every byte the program does not interpret goes back exactly as read.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace zelmora {

// The text of a field: its bytes up to the first NUL, or the whole field
// when it holds none.
inline std::string field_text(std::span<const std::uint8_t> record, std::size_t offset,
                              std::size_t width) {
    const auto* start = reinterpret_cast<const char*>(record.data() + offset);
    const void* nul = std::memchr(start, 0, width);
    const std::size_t length =
        nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - start) : width;
    return std::string(start, length);
}

inline std::int16_t field_i16(std::span<const std::uint8_t> record, std::size_t offset) {
    return static_cast<std::int16_t>(record[offset] | (record[offset + 1] << 8));
}

inline void put_field_i16(std::span<std::uint8_t> record, std::size_t offset, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    record[offset] = static_cast<std::uint8_t>(bits & 0xFF);
    record[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

inline std::int32_t field_i32(std::span<const std::uint8_t> record, std::size_t offset) {
    std::uint32_t bits = 0;
    for (std::size_t i = 4; i-- > 0;)
        bits = (bits << 8) | record[offset + i];
    return static_cast<std::int32_t>(bits);
}

inline void put_field_i32(std::span<std::uint8_t> record, std::size_t offset, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        record[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Counters wrap like the BBS's own fixed-width integers do.
inline void increment_i16(std::span<std::uint8_t> record, std::size_t offset) {
    put_field_i16(
        record, offset,
        static_cast<std::int16_t>(static_cast<std::uint16_t>(field_i16(record, offset)) + 1u));
}

inline void increment_i32(std::span<std::uint8_t> record, std::size_t offset) {
    put_field_i32(
        record, offset,
        static_cast<std::int32_t>(static_cast<std::uint32_t>(field_i32(record, offset)) + 1u));
}

// Clears bits first..last of the bit set that starts at offset.
inline void clear_bits(std::span<std::uint8_t> record, std::size_t offset, int first, int last) {
    for (int bit = first; bit <= last; ++bit) {
        // first and last are bit numbers of the set, never negative.
        record[offset + static_cast<std::size_t>(bit / 8)] &=
            static_cast<std::uint8_t>(~(1u << (bit % 8)));
    }
}

inline void zero_bytes(std::span<std::uint8_t> record, std::size_t from, std::size_t to_end) {
    std::memset(record.data() + from, 0, to_end - from);
}

}  // namespace zelmora
