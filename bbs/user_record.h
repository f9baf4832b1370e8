#pragma once
// One record of MWORK\USERS.DAT, kept as its raw bytes so that everything the
// program does not interpret is written back as read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "bbs/record_fields.h"

namespace zelmora {

namespace user_layout {
inline constexpr std::size_t size = 1024;
inline constexpr std::size_t name = 0;  // the widest name an index can hold, plus NUL
inline constexpr std::size_t name_width = 61;
inline constexpr std::size_t expiry = 382;  // MM-DD-YY, empty when the user never expires
inline constexpr std::size_t last_call = 391;
inline constexpr std::size_t date_width = 9;
inline constexpr std::size_t security_level = 408;
inline constexpr std::size_t messages_posted = 448;
inline constexpr std::size_t flags = 458;  // bits 0..9 belong to the BBS
inline constexpr int first_reserved_flag = 10;
inline constexpr int last_flag = 79;
inline constexpr std::size_t reserved = 468;  // to the end of the record
}  // namespace user_layout

struct UserRecord {
    std::array<std::uint8_t, user_layout::size> bytes{};

    std::string name() const {
        return field_text(bytes, user_layout::name, user_layout::name_width);
    }
    std::string expiry_text() const {
        return field_text(bytes, user_layout::expiry, user_layout::date_width);
    }
    std::string last_call_text() const {
        return field_text(bytes, user_layout::last_call, user_layout::date_width);
    }
    std::int16_t security_level() const { return field_i16(bytes, user_layout::security_level); }
    std::int32_t messages_posted() const { return field_i32(bytes, user_layout::messages_posted); }

    // The bookkeeping of one e-mail posted in this user's name: the count
    // goes up by one (wrapping as a 32-bit number) and the reserved bits and
    // bytes are cleared, as every write of a user record must.
    static void credit_posting(std::span<std::uint8_t> record) {
        increment_i32(record, user_layout::messages_posted);
        clear_bits(record, user_layout::flags, user_layout::first_reserved_flag,
                   user_layout::last_flag);
        zero_bytes(record, user_layout::reserved, user_layout::size);
    }
};

// One record of MWORK\USERS.SPM: a user's mail record in one conference.
namespace mail_layout {
inline constexpr std::size_t size = 13;
inline constexpr std::size_t counter = 8;
inline constexpr std::size_t flags = 12;  // bits 0 and 1 belong to the BBS
inline constexpr int first_reserved_flag = 2;
inline constexpr int last_flag = 7;

// One more e-mail addressed to the user in this conference.
inline void credit_mail(std::span<std::uint8_t> record) {
    increment_i16(record, counter);
    clear_bits(record, flags, first_reserved_flag, last_flag);
}
}  // namespace mail_layout

// One slot of MWORK\USERS.IDX or MWORK\ALIAS.IDX.
namespace index_layout {
inline constexpr std::size_t size = 65;
inline constexpr std::size_t name = 0;  // empty in a free slot
inline constexpr std::size_t name_width = 61;
inline constexpr std::size_t number = 61;  // record number in USERS.DAT
}  // namespace index_layout

// USERS.SPF is opened with the others but never read.
inline constexpr std::size_t user_flag_file_record_size = 1;

}  // namespace zelmora
