#pragma once
// What must hold of a conference's message base whatever happened to a run:
// every header's offset and length name a NUL-terminated text inside
// M%04d.TXT, no two texts share a byte (one written over another), the header
// file holds whole records, message numbers are unique and ascending, and
// MCONF.DAT's last number is the highest header number.
// Offsets and widths are the file format's, written out here.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/file_io.h"

namespace zelmora::reliability {

struct MessageBaseFacts {
    std::size_t headers = 0;
    std::int32_t highest = 0;
    std::int32_t last_in_conference = 0;
};

inline std::int32_t s32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int32_t>(test::le32(b, at));
}

// What the numbers must show.
enum class Numbering {
    // They ascend through the file, and MCONF.DAT's last number is the
    // highest of them.
    exact,
    // After a run that failed part-way: they ascend, and MCONF.DAT's last
    // number is at least the highest (a part whose number was stored but
    // whose header could not be appended leaves it unused), never below.
    after_failure,
    // Several programs posted, each numbering on its own: only MCONF.DAT's
    // last number at least the highest.
    interleaved,
};

// Adds a failure for every rule broken; returns what it found.
inline MessageBaseFacts check_message_base(const std::filesystem::path& mwork, int conference,
                                           Numbering numbering = Numbering::exact) {
    MessageBaseFacts facts;
    char name[16];
    std::snprintf(name, sizeof name, "M%04d", conference);
    // Files not there yet hold no messages.
    const auto bytes = [](const std::filesystem::path& p) {
        const std::string text = test::read_file(p);
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    const auto hdr = bytes(mwork / (std::string(name) + ".HDR"));
    const auto txt = bytes(mwork / (std::string(name) + ".TXT"));
    const auto mconf = bytes(mwork / "MCONF.DAT");
    EXPECT_EQ(hdr.size() % 1024, 0u) << "a partial header record";
    EXPECT_EQ(mconf.size() % 1024, 0u) << "a partial conference record";
    facts.headers = hdr.size() / 1024;
    std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> texts;  // offset: end, number
    std::int32_t previous = 0;
    for (std::size_t i = 0; i < facts.headers; ++i) {
        const std::size_t h = i * 1024;
        const std::int32_t offset = s32(hdr, h + 295);
        const std::int32_t length = s32(hdr, h + 299);
        const std::int32_t number = s32(hdr, h + 303);
        if (numbering != Numbering::interleaved) {
            EXPECT_GT(number, previous) << "header " << i + 1 << " of " << name;
        }
        previous = number;
        facts.highest = std::max(facts.highest, number);
        const bool inside =
            offset >= 0 && length >= 1 &&
            static_cast<std::size_t>(offset) + static_cast<std::size_t>(length) <= txt.size();
        EXPECT_TRUE(inside) << "header " << i + 1 << " (message " << number << ") points at "
                            << offset << "+" << length << " in " << txt.size() << " bytes";
        if (!inside) continue;
        const auto [earlier, fresh] = texts.emplace(offset, std::pair{offset + length, number});
        if (!fresh)
            ADD_FAILURE() << "messages " << earlier->second.second << " and " << number
                          << " share their text at " << offset;
        const std::size_t end = static_cast<std::size_t>(offset + length - 1);
        EXPECT_EQ(txt[end], 0) << "message " << number << " is not closed by its NUL";
        for (std::size_t at = static_cast<std::size_t>(offset); at < end; ++at) {
            if (txt[at] == 0) {
                ADD_FAILURE() << "message " << number << " has a NUL inside its text";
                break;
            }
        }
    }
    std::int32_t reach = 0;
    std::int32_t reached_by = 0;
    for (const auto& [offset, text] : texts) {
        if (offset < reach) {
            ADD_FAILURE() << "message " << text.second << " at " << offset
                          << " lies inside the text of message " << reached_by;
        }
        if (text.first > reach) {
            reach = text.first;
            reached_by = text.second;
        }
    }
    const std::size_t record = static_cast<std::size_t>(conference - 1) * 1024;
    if (mconf.size() >= record + 1024) {
        facts.last_in_conference = s32(mconf, record + 47);
        if (facts.headers > 0 && numbering == Numbering::exact) {
            EXPECT_EQ(facts.last_in_conference, facts.highest)
                << "MCONF.DAT's last number is not the highest header's";
        } else if (facts.headers > 0) {
            EXPECT_GE(facts.last_in_conference, facts.highest)
                << "MCONF.DAT's last number is behind the headers: a node would reuse one";
        }
    }
    return facts;
}

}  // namespace zelmora::reliability
