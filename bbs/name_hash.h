#pragma once
// The hash under which the BBS files a user name or alias in its index
// files, and stores the From and To names in message headers.

#include <cstdint>
#include <string_view>

namespace zelmora {

// An index file is a hash table of this many slots, numbered from 1.
inline constexpr std::int32_t index_slot_count = 65521;

// h := (h * 256 + upper(c)) mod 65521 over the name's bytes, where upper()
// folds only the ASCII letters and takes every other byte by its unsigned
// value.
std::int32_t name_hash(std::string_view name);

// Where a probe for the name starts.
inline std::int32_t home_slot(std::string_view name) {
    return name_hash(name) + 1;
}

// The slot after `slot`; the last slot is followed by the first.
inline std::int32_t next_slot(std::int32_t slot) {
    return slot % index_slot_count + 1;
}

}  // namespace zelmora
