/*
 * Composes a record in place in a zero-filled buffer whose size stays fixed. Later writes replace
 * earlier ones, so noise goes in before the fields. The put and set methods use at(), which throws
 * past the end.
 */
#include "tools/record_buffer.h"

namespace zelmora::bbsgen {

void RecordBuffer::fill_noise(unsigned seed) {
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // Values run from 0x41 to 0xFE (65 + 189); with seed 1 the first bytes are 78 and 85.
        bytes_[i] = static_cast<std::uint8_t>(0x41 + (i * 7 + seed * 13) % 190);
    }
}

void RecordBuffer::put_text(std::size_t offset, std::size_t width, std::string_view text) {
    // Without this, width - 1 would wrap to a huge number.
    if (width == 0) return;
    const std::size_t length = text.size() < width - 1 ? text.size() : width - 1;
    for (std::size_t i = 0; i < length; ++i) {
        bytes_.at(offset + i) = static_cast<std::uint8_t>(text[i]);
    }
    bytes_.at(offset + length) = 0;
}

void RecordBuffer::put_i16(std::size_t offset, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    bytes_.at(offset) = static_cast<std::uint8_t>(bits & 0xFF);
    bytes_.at(offset + 1) = static_cast<std::uint8_t>(bits >> 8);
}

void RecordBuffer::put_i32(std::size_t offset, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes_.at(offset + i) = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF);
    }
}

void RecordBuffer::set_bits(std::size_t offset, int first, int last, bool on) {
    for (int bit = first; bit <= last; ++bit) {
        // Bit numbers are counted from the field's first byte, never below it.
        auto& byte = bytes_.at(offset + static_cast<std::size_t>(bit / 8));
        const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
        byte =
            on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
    }
}

// With first 4, last 6 and value 5, bits 4 and 6 are set and bit 5 is cleared. The range may span
// at most 64 bits, the width of `value`.
void RecordBuffer::put_bits(std::size_t offset, int first, int last, std::uint64_t value) {
    for (int bit = first; bit <= last; ++bit) {
        set_bits(offset, bit, bit, ((value >> (bit - first)) & 1u) != 0);
    }
}

}  // namespace zelmora::bbsgen
