/*
 * Builds the reports as one string, appending line by line. list_messages prints each header's
 * fields, then runs the hash and text checks, which append their "!" lines to the same string and
 * raise the shared `problems` counter. A problem does not stop the listing; text that lies outside
 * its file is reported and skipped. Stored bytes pass through utf8_from_cp437 and host paths
 * through shown before they reach the output.
 */
#include "tools/msgbase/message_listing.h"

#include <cstdio>
#include <filesystem>

#include "platform/cp437.h"
#include "platform/printable_text.h"

namespace zelmora::msgbase {
namespace {

// Holds at most 511 characters and cuts the rest, so stored fields and full paths are joined on
// outside it. The arguments must match the pattern's types, as for printf.
std::string format(const char* pattern, auto... values) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}

// Host paths are UTF-8 already; only their control characters are changed.
std::string shown(const std::string& path) {
    return platform::printable_text(path, true);
}

std::string file_name(const std::string& path) {
    return shown(std::filesystem::path(path).filename().string());
}

std::string field(const char* label, const std::string& cp437) {
    return format("  %-12s", label) + utf8_from_cp437(cp437) + "\n";
}

// The set bits of the ten flag bytes. Bit 2 marks a private message, which
// is what the renewal run posts; bits 8 and up are reserved and should be 0.
std::string flag_text(const std::uint8_t (&bytes)[10], bool& reserved_set) {
    std::string out;
    reserved_set = false;
    for (int bit = 0; bit < 80; ++bit) {
        // Bits are numbered from the lowest of the first byte: bit 10 is mask 0x04 in byte 1.
        if ((bytes[bit / 8] & (1u << (bit % 8))) == 0) continue;
        if (!out.empty()) out += ", ";
        out += "bit " + std::to_string(bit);
        if (bit == 2) out += " (private)";
        if (bit >= 8) reserved_set = true;
    }
    return out.empty() ? "(none)" : out;
}

// A stored 0 passes without comparison when zero_allowed is set, as it is for From. For To it must
// match, which a stored 0 does for an empty name, since that hashes to 0.
void check_hash(std::string& out, const char* which, const std::string& name, std::int32_t stored,
                bool zero_allowed, int& problems) {
    if (stored == 0 && zero_allowed) return;
    const std::int32_t expected = name_hash(name);
    if (stored == expected) return;
    out += format("  ! the %s name hash is %d; the name gives %d\n", which, stored, expected);
    ++problems;
}

void append_text(std::string& out, const MessageHeader& h, const ConferenceFiles& files,
                 int& problems) {
    // The sum is made in 64 bits because two large 32-bit values from a damaged header would
    // overflow. With 100 bytes of text, offset 90 and length 10 just fit; length 11 is refused. A
    // length below 1 is refused too, so the last byte tested below exists.
    const auto size = static_cast<long long>(files.text.size());
    const long long begin = h.text_offset;
    const long long length = h.text_length;
    if (begin < 0 || length < 1 || begin + length > size) {
        out += format("  ! the text lies outside %s, which holds %lld bytes\n",
                      file_name(files.text_path).c_str(), size);
        ++problems;
        return;
    }
    const auto* data = files.text.data() + begin;
    std::size_t count = static_cast<std::size_t>(length);
    if (data[count - 1] != 0) {
        out += "  ! the text does not end in a NUL byte\n";
        ++problems;
    } else {
        // The closing NUL is left out of the count, or it would be printed as part of the last
        // line.
        --count;
    }
    out += "\n";
    std::string line;
    // True while characters have arrived since the last CR. It keeps a text ending in CR from
    // gaining an empty line, while two CRs in a row still print one. Only CR breaks a line; a line
    // feed is kept as a character of the line.
    bool open = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (data[i] == '\r') {
            out += "    " + utf8_from_cp437(line) + "\n";
            line.clear();
            open = false;
        } else {
            line += static_cast<char>(data[i]);
            open = true;
        }
    }
    if (open) out += "    " + utf8_from_cp437(line) + "\n";
}

}  // namespace

// The cast matters where char is signed: bytes from 0x80 up would otherwise reach the conversion
// as negative values.
std::string utf8_from_cp437(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes)
        platform::append_utf8(out, platform::cp437_to_unicode(static_cast<std::uint8_t>(c)));
    return out;
}

std::string list_conferences(const MessageBase& base) {
    std::string out = "Message base in " + shown(base.main_dir) + "\n";
    out += shown(base.mconf_path) + format(": %zu conferences\n\n", base.conferences.size());
    out += "Conf  Name                                          Last  Messages\n";
    for (const Conference& c : base.conferences) {
        std::string name = utf8_from_cp437(c.name);
        // Pad by glyphs, not bytes, so that names with accents line up.
        std::size_t glyphs = 0;
        // UTF-8 continuation bytes have 10 as their top bits and are skipped, so a two-byte é
        // counts once.
        for (char ch : name)
            glyphs += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        // The stored field allows 47 characters; a name over 40 is printed whole and pushes its
        // row's numbers to the right.
        if (glyphs < 40) name.append(40 - glyphs, ' ');
        out += format("%4d  ", c.number) + name +
               format("  %8d  %8zu\n", c.last_message, header_count(base, c.number));
    }
    return out;
}

std::string list_messages(const MessageBase& base, int k, const ConferenceFiles& files,
                          int& problems) {
    // k must be a conference number from 1 up; at() throws for one outside the list, and for 0 as
    // well, because the index wraps to a huge value.
    const Conference& c = base.conferences.at(static_cast<std::size_t>(k - 1));
    std::string out = format("Conference %d: ", k) + utf8_from_cp437(c.name) +
                      format(" (last message number %d)\n", c.last_message);
    if (files.header_found) {
        out += shown(files.header_path) + format(": %zu messages\n", files.headers.size());
    } else {
        out += shown(files.header_path) + ": no such file (no messages yet)\n";
    }
    if (files.text_found) {
        out += shown(files.text_path) + format(": %zu bytes\n", files.text.size());
    } else {
        out += shown(files.text_path) + ": no such file\n";
    }
    if (files.header_bytes % header_record_size != 0) {
        out +=
            format("! %s ends in a partial record of %zu bytes\n",
                   file_name(files.header_path).c_str(), files.header_bytes % header_record_size);
        ++problems;
    }

    std::int32_t highest = 0;
    for (std::size_t i = 0; i < files.headers.size(); ++i) {
        const MessageHeader& h = files.headers[i];
        // The first header sets the value outright, so that negative numbers in a damaged file are
        // not hidden by the initial 0.
        if (i == 0 || h.number > highest) highest = h.number;
        bool reserved = false;
        // Shows the stored number beside the position in the file, since the two can differ.
        out += format("\nMessage %d (record %zu)\n", h.number, i + 1);
        out += field("From:", h.from);
        out += field("To:", h.to);
        out += field("Subject:", h.subject);
        out += field("Date:", h.posted);
        // This call also sets `reserved`, so it has to come before the test below.
        out += format("  %-12s%s\n", "Flags:", flag_text(h.flag_bytes, reserved).c_str());
        out += field("Attachment:", h.attachment.empty() ? std::string("(none)") : h.attachment);
        out += format("  %-12soffset %d, length %d\n", "Text:", h.text_offset, h.text_length);
        if (reserved) {
            out += "  ! reserved flag bits are set\n";
            ++problems;
        }
        check_hash(out, "From", h.from, h.from_hash, true, problems);
        check_hash(out, "To", h.to, h.to_hash, false, problems);
        append_text(out, h, files, problems);
    }
    // Only a last number that is too low is reported; a higher one passes. Without headers there
    // is nothing to compare.
    if (!files.headers.empty() && highest > c.last_message) {
        out += format("\n! MCONF.DAT's last message number %d is below message %d\n",
                      c.last_message, highest);
        ++problems;
    }
    return out;
}

}  // namespace zelmora::msgbase
