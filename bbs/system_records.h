#pragma once
// The parts of the BBS's system files this program reads or changes:
// SYSDAT2.DAT in a node's directory names the board's main path, SYSDAT1.DAT
// in the main path carries the board and sysop names and the message counter.

#include <cstddef>
#include <span>
#include <string>

#include "bbs/record_fields.h"

namespace zelmora {

namespace sysdat2_layout {
inline constexpr std::size_t size = 256;
inline constexpr std::size_t node_main_path = 0;
inline constexpr std::size_t node_main_path_width = 81;
}  // namespace sysdat2_layout

namespace sysdat1_layout {
inline constexpr std::size_t size = 4096;
inline constexpr std::size_t bbs_name = 81;
inline constexpr std::size_t bbs_name_width = 41;
inline constexpr std::size_t sysop_name = 122;
inline constexpr std::size_t sysop_name_width = 61;
inline constexpr std::size_t message_counter = 1431;
inline constexpr std::size_t flags = 1461;  // bits 0..18 belong to the BBS
inline constexpr int first_reserved_flag = 19;
inline constexpr int last_flag = 79;
inline constexpr std::size_t reserved = 1471;  // to the end of the record

// One more message posted on the board, with the reserved bits and bytes
// cleared as every write of the record must.
inline void count_message(std::span<std::uint8_t> record) {
    increment_i16(record, message_counter);
    clear_bits(record, flags, first_reserved_flag, last_flag);
    zero_bytes(record, reserved, size);
}
}  // namespace sysdat1_layout

// The other record sizes the start-up deals with.
inline constexpr std::size_t conference_record_size = 1024;
inline constexpr std::size_t file_area_record_size = 4096;
inline constexpr std::size_t message_header_record_size = 1024;

}  // namespace zelmora
