#pragma once
// One fixed-size binary record being composed: little-endian numbers,
// NUL-terminated texts within their field, and bit sets numbered from the
// lowest bit of the first byte.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zelmora::bbsgen {

class RecordBuffer {
  public:
    explicit RecordBuffer(std::size_t size) : bytes_(size, 0) {}

    // A non-zero byte pattern that differs from record to record and from
    // byte to byte, so that a byte moved or lost shows.
    void fill_noise(unsigned seed);

    // Copies at most width - 1 bytes of the text and a NUL after them; the
    // rest of the field keeps what it held.
    void put_text(std::size_t offset, std::size_t width, std::string_view text);
    void put_i16(std::size_t offset, std::int16_t value);
    void put_i32(std::size_t offset, std::int32_t value);
    void put_byte(std::size_t offset, std::uint8_t value) { bytes_.at(offset) = value; }
    // Sets (or clears) bits first..last of the bit set starting at offset.
    void set_bits(std::size_t offset, int first, int last, bool on);
    // Writes the low bits first..last of the bit set from `value`.
    void put_bits(std::size_t offset, int first, int last, std::uint64_t value);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

  private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace zelmora::bbsgen
