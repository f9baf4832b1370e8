/*
 * Turns a BbsDescription into a directory tree of fixed-size binary records, index tables and DOS
 * text files. write_bbs works out the host and DOS paths first, then writes the system files, the
 * user base, the conferences with their messages, the file areas and the text files, and returns
 * the paths. Records are built in a RecordBuffer in a fixed order: length checks, noise if asked
 * for, then the fields over it, since noise put in later would destroy them. Users, conferences
 * and index slots are numbered from 1. Bad input or a failed write throws, and files written
 * before that stay on disk.
 */
#include "tools/bbs_generator.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "tools/record_buffer.h"

namespace zelmora::bbsgen {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t sysdat1_size = 4096;
constexpr std::size_t sysdat2_size = 256;
constexpr std::size_t user_size = 1024;
// A 61-byte name field and a 4-byte number: 61 + 4 = 65.
constexpr std::size_t slot_size = 65;
constexpr std::size_t spm_size = 13;
constexpr std::size_t conference_size = 1024;
constexpr std::size_t header_size = 1024;
constexpr std::size_t farea_size = 4096;

// Seeds keep the noise of different files apart.
enum Seed : unsigned { seed_sysdat1 = 1, seed_sysdat2 = 2, seed_farea = 100, seed_conf = 300 };
// The user or message number is added to these bases, so user 3 gets 1003. The two ranges stay
// apart up to 4000 users, as long as message numbers start at 1 or above.
constexpr unsigned seed_user = 1000;
constexpr unsigned seed_header = 5000;

// Changes ASCII letters only, whatever the locale; bytes above 127 pass through unchanged.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool same_name(std::string_view a, std::string_view b) {
    return upper(a) == upper(b);
}

// The BBS's name hash, written out again here so that a fault in the
// program's own copy cannot hide in files made by the same code.
std::int32_t hash_of(std::string_view name) {
    // Reads the name as a base-256 number modulo 65521, with letters in upper case: "ab" gives 65
    // * 256 + 66 = 16706, an empty name 0. Reducing at each step keeps the largest intermediate
    // value at 65520 * 256 + 255 = 16773375, well inside 32 bits.
    std::int32_t h = 0;
    for (char c : name) {
        // Where char is signed, bytes above 127 would be negative and could make the hash, and so
        // the slot number, negative.
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 'a' && byte <= 'z') byte = static_cast<unsigned char>(byte - 'a' + 'A');
        h = (h * 256 + byte) % 65521;
    }
    return h;
}

// Callers pass one less than the width of the field, such as 40 for a 41-byte field. Too long a
// text throws here instead of being cut, so a test notices it.
void require_length(std::string_view what, std::string_view text, std::size_t limit) {
    if (text.size() > limit) {
        throw std::invalid_argument(std::string(what) + " longer than " + std::to_string(limit) +
                                    " characters: " + std::string(text));
    }
}

// Empty parts are dropped, so leading, doubled and trailing separators make no difference:
// "\A\\B\" gives A and B.
std::vector<std::string> split_dos(std::string_view relative) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : relative) {
        if (c == '\\' || c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// Each part gets a backslash after it, the last one too; an empty path gives an empty text, which
// makes the main path of a board in the root "C:\".
std::string dos_join(std::string_view relative) {
    std::string out;
    for (const auto& part : split_dos(relative))
        out += upper(part) + "\\";
    return out;
}

void write_file(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the test below also catches a write that fails only
    // then.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void append(std::vector<std::uint8_t>& file, const RecordBuffer& record) {
    file.insert(file.end(), record.bytes().begin(), record.bytes().end());
}

std::vector<std::uint8_t> dos_text(const std::vector<std::string>& lines) {
    std::vector<std::uint8_t> bytes;
    for (const auto& line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    return bytes;
}

std::string date_text(const DateSpec& date, const Ymd& today) {
    switch (date.kind) {
        case DateSpec::Kind::none:
            return {};
        case DateSpec::Kind::relative:
            return bbs_date_text(add_days(today, date.offset));
        case DateSpec::Kind::raw:
            // Cut to the 8 characters that fit the 9-byte date fields; a shorter text stays as it
            // is.
            return date.text.substr(0, 8);
    }
    return {};
}

// A hash table of index slots, filled by linear probing from the home slot
// (the hash plus one), wrapping from the last slot to the first.
class IndexTable {
  public:
    // The zeros matter: insert takes a slot as free when its first byte is 0.
    IndexTable() : bytes_(index_slot_count * slot_size, 0) {}

    void insert(std::string_view name, std::int32_t number, bool noise) {
        require_length("index name", name, 60);
        // The hash runs from 0 to 65520, so the home slot is 1 to 65521. Names are not compared on
        // the way: a second entry with the same name or hash goes to the next free slot, so the
        // order of the calls decides the layout.
        int slot = hash_of(name) + 1;
        for (int probes = 0;; ++probes) {
            if (probes == index_slot_count) throw std::invalid_argument("index full");
            if (bytes_[offset_of(slot)] == 0) break;
            // Steps on by one, and from the last slot, where the remainder is 0, back to slot 1.
            // The probe count ends the search once each slot has been tried.
            slot = slot % index_slot_count + 1;
        }
        RecordBuffer entry(slot_size);
        if (noise) entry.fill_noise(static_cast<unsigned>(slot));
        entry.put_text(0, 61, name);
        entry.put_i32(61, number);
        std::copy(entry.bytes().begin(), entry.bytes().end(),
                  bytes_.begin() + static_cast<std::ptrdiff_t>(offset_of(slot)));
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  private:
    // Slots are numbered from 1, so slot - 1 is never negative.
    static std::size_t offset_of(int slot) {
        return static_cast<std::size_t>(slot - 1) * slot_size;
    }

    std::vector<std::uint8_t> bytes_;
};

std::string main_path_text(const BbsDescription& d) {
    return std::string(1, d.drive) + ":\\" + dos_join(d.main_dir);
}

std::vector<std::uint8_t> sysdat1(const BbsDescription& d) {
    require_length("BBS name", d.bbs_name, 40);
    require_length("sysop name", d.sysop_name, 60);
    RecordBuffer r(sysdat1_size);
    if (d.noise) r.fill_noise(seed_sysdat1);
    r.put_text(81, 41, d.bbs_name);
    r.put_text(122, 61, d.sysop_name);
    r.put_text(183, 4, "ZIP");
    r.put_text(203, 81, "SCAN %F");
    static const char* const archivers[7][2] = {
        {"PKZIP -a %F", "PKUNZIP %F"}, {"LHA a %F", "LHA x %F"}, {"ARJ a %F", "ARJ x %F"},
        {"PAK a %F", "PAK e %F"},      {"ARC a %F", "ARC x %F"}, {"ZOO a %F", "ZOO x %F"},
        {"HAP a %F", "HAP x %F"}};
    for (std::size_t i = 0; i < 7; ++i) {
        // Each archiver takes two 81-byte fields, packing then unpacking. The first pair is at 284
        // and 365, the last at 1256 and 1337, ending at 1418, before the number at 1427.
        r.put_text(284 + (2 * i) * 81, 81, archivers[i][0]);
        r.put_text(284 + (2 * i + 1) * 81, 81, archivers[i][1]);
    }
    r.put_i16(1427, d.highest_node);
    r.put_i16(1431, d.message_counter);
    r.put_bits(1461, 0, 18, d.system_flags);
    // Bits 19 to 79 fill up the ten bytes from 1461. They are set outright under noise and cleared
    // otherwise, so they do not depend on the noise pattern.
    r.set_bits(1461, 19, 79, d.noise);
    return r.bytes();
}

std::vector<std::uint8_t> sysdat2(const BbsDescription& d) {
    // A given text is used as it stands, so a test can name a main path that differs from where
    // the files are.
    const std::string main = d.node_main_text.empty() ? main_path_text(d) : d.node_main_text;
    require_length("node main path", main, 80);
    RecordBuffer r(sysdat2_size);
    if (d.noise) r.fill_noise(seed_sysdat2);
    r.put_text(0, 81, main);
    return r.bytes();
}

// The number only picks the noise. The alias is not stored here; it goes into the alias index
// alone.
RecordBuffer user_record(const BbsDescription& d, const UserSpec& u, unsigned number) {
    require_length("user name", u.name, 60);
    RecordBuffer r(user_size);
    if (d.noise) r.fill_noise(seed_user + number);
    r.put_text(0, 61, u.name);
    r.put_text(382, 9, date_text(u.expiry, d.today));
    r.put_text(391, 9, date_text(u.last_call, d.today));
    r.put_i16(408, u.security_level);
    r.put_i32(448, u.messages_posted);
    r.put_bits(458, 0, 9, u.flags);
    r.set_bits(458, 10, 79, d.noise);
    return r;
}

RecordBuffer spm_record(const BbsDescription& d, const UserSpec& u, unsigned record) {
    RecordBuffer r(spm_size);
    if (d.noise) r.fill_noise(record);
    r.put_i16(8, u.mail_counter);
    // 0xFC sets bits 2 to 7. The whole byte has to be written before the flags, or it would wipe
    // bits 0 and 1.
    r.put_byte(12, d.noise ? 0xFC : 0);
    r.put_bits(12, 0, 1, u.mail_flags);
    return r;
}

bool is_user(const BbsDescription& d, std::string_view name) {
    for (const auto& u : d.users) {
        if (same_name(u.name, name)) return true;
    }
    return false;
}

}  // namespace

fs::path GeneratedBbs::host_path(std::string_view relative) const {
    fs::path out = root;
    for (const auto& part : split_dos(relative))
        out /= lower_case_names ? lower(part) : upper(part);
    return out;
}

GeneratedBbs write_bbs(const BbsDescription& d, const fs::path& root) {
    GeneratedBbs g;
    fs::create_directories(root);
    g.root = fs::absolute(root).lexically_normal();
    // A root given with a trailing separator keeps it through normalising and then has no file
    // name; taking the parent path drops the separator and stays in the same directory.
    if (!g.root.has_filename()) g.root = g.root.parent_path();
    g.lower_case_names = d.lower_case_names;
    g.drives = std::string(1, d.drive) + "=" + g.root.string();
    g.main_path = main_path_text(d);
    g.node_path = std::string(1, d.drive) + ":\\" + dos_join(d.node_dir);
    // The DOS paths stay in upper case even when lower_case_names makes the host files lower case.
    g.ini_path = std::string(1, d.drive) + ":\\" + dos_join(d.ini_dir) + "ZELMORA.INI";
    g.main_dir = g.host_path(d.main_dir);
    g.node_dir = g.host_path(d.node_dir);
    g.mwork_dir = g.main_dir / (d.lower_case_names ? "mwork" : "MWORK");
    g.display_dir = g.main_dir / (d.lower_case_names ? "display" : "DISPLAY");
    g.ini_file = g.host_path(d.ini_dir) / (d.lower_case_names ? "zelmora.ini" : "ZELMORA.INI");
    const auto name = [&](std::string_view n) { return d.lower_case_names ? lower(n) : upper(n); };
    const fs::path nwork = g.main_dir / name("NWORK");

    write_file(g.node_dir / name("SYSDAT2.DAT"), sysdat2(d));
    write_file(g.main_dir / name("SYSDAT1.DAT"), sysdat1(d));

    // The user base: records, the two name indexes, and one mail record per
    // user and conference.
    std::vector<std::uint8_t> users, spm, spf;
    IndexTable user_index, alias_index;
    const auto conferences = static_cast<unsigned>(d.conferences.size());
    for (unsigned n = 1; n <= d.users.size(); ++n) {
        const UserSpec& u = d.users[n - 1];
        append(users, user_record(d, u, n));
        if (u.indexed) user_index.insert(u.name, static_cast<std::int32_t>(n), d.noise);
        if (!u.alias.empty()) alias_index.insert(u.alias, static_cast<std::int32_t>(n), d.noise);
        // Mail records are grouped by user: with 3 conferences, user 2 in conference 1 is record
        // (2 - 1) * 3 + 1 = 4.
        for (unsigned k = 1; k <= conferences; ++k) {
            append(spm, spm_record(d, u, (n - 1) * conferences + k));
        }
        // Under noise the byte runs from 0x40 to 0x7F, so it is never 0.
        spf.push_back(d.noise ? static_cast<std::uint8_t>(0x40 + n % 64) : 0);
    }
    // These come after the users' own entries, so they cannot push a user out of its slot; on a
    // collision the extra entry moves on.
    for (const auto& e : d.extra_user_index)
        user_index.insert(e.name, e.number, d.noise);
    for (const auto& e : d.extra_alias_index)
        alias_index.insert(e.name, e.number, d.noise);
    write_file(g.mwork_dir / name("USERS.DAT"), users);
    write_file(g.mwork_dir / name("USERS.IDX"), user_index.bytes());
    write_file(g.mwork_dir / name("ALIAS.IDX"), alias_index.bytes());
    write_file(g.mwork_dir / name("USERS.SPM"), spm);
    write_file(g.mwork_dir / name("USERS.SPF"), spf);

    // Conferences, each with its header and text files.
    std::vector<std::uint8_t> mconf;
    for (unsigned k = 1; k <= conferences; ++k) {
        const ConferenceSpec& c = d.conferences[k - 1];
        require_length("conference name", c.name, 40);
        const auto count = static_cast<std::int32_t>(c.messages.size());
        const std::int32_t last = c.last_message < 0 ? count : c.last_message;
        RecordBuffer r(conference_size);
        if (d.noise) r.fill_noise(seed_conf + k);
        r.put_text(0, 41, c.name);
        r.put_i32(47, last);
        r.put_bits(53, 0, 7, c.flags);
        r.set_bits(53, 8, 79, d.noise);
        append(mconf, r);

        // The conference record is already in place, so a conference without messages may still
        // carry a last number, but gets no header or text file.
        if (c.messages.empty()) continue;
        std::vector<std::uint8_t> headers, text;
        // With a last number of 10 and three messages, they are numbered 8, 9 and 10.
        std::int32_t number = last - count + 1;
        for (const auto& m : c.messages) {
            require_length("message From", m.from, 60);
            require_length("message To", m.to, 60);
            require_length("message subject", m.subject, 60);
            require_length("attachment", m.attachment, 80);
            const auto offset = static_cast<std::int32_t>(text.size());
            for (const auto& line : m.lines) {
                text.insert(text.end(), line.begin(), line.end());
                text.push_back('\r');
            }
            // The closing zero belongs to the message and counts in its length: a single line "Hi"
            // takes 4 bytes with its CR, so the next message starts at offset 4.
            text.push_back(0);
            RecordBuffer h(header_size);
            if (d.noise) h.fill_noise(seed_header + static_cast<unsigned>(number));
            h.put_text(0, 61, m.from);
            h.put_text(61, 61, m.to);
            h.put_text(122, 61, m.subject);
            h.put_text(183, 81, upper(m.attachment));
            h.put_text(264, 31, header_stamp(d.today, 9, static_cast<int>(number % 60)));
            h.put_i32(295, offset);
            h.put_i32(299, static_cast<std::int32_t>(text.size()) - offset);
            h.put_i32(303, number);
            h.put_i32(307, 0);
            // A sender who is not among the users gets 0; the recipient's hash is stored in any
            // case.
            h.put_i32(311, is_user(d, m.from) ? hash_of(m.from) : 0);
            h.put_i32(315, hash_of(m.to));
            // Only bit 0 of the conference flags passes to the message. The other bits here, and
            // the bytes from 319 + 10 = 329 to the end, are zero even under noise.
            h.put_bits(319, 0, 7, c.flags & 1u);
            h.set_bits(319, 8, 79, false);
            for (std::size_t i = 329; i < header_size; ++i)
                h.put_byte(i, 0);
            append(headers, h);
            ++number;
        }
        char stem[16];
        std::snprintf(stem, sizeof stem, "M%04u", k);
        write_file(g.mwork_dir / name(std::string(stem) + ".HDR"), headers);
        write_file(g.mwork_dir / name(std::string(stem) + ".TXT"), text);
    }
    write_file(g.mwork_dir / name("MCONF.DAT"), mconf);

    std::vector<std::uint8_t> farea;
    for (int a = 1; a <= d.file_areas; ++a) {
        RecordBuffer r(farea_size);
        if (d.noise) r.fill_noise(seed_farea + static_cast<unsigned>(a));
        r.put_text(0, 41, "File Area " + std::to_string(a));
        append(farea, r);
    }
    write_file(g.mwork_dir / name("FAREA.DAT"), farea);

    write_file(nwork / name("LANGUAGE.MNU"), dos_text(d.languages));
    fs::create_directories(g.display_dir);

    if (d.ini) {
        std::vector<std::string> lines;
        if (d.ini->global_header) lines.push_back("[GLOBAL]");
        for (const auto& [key, value] : d.ini->global)
            lines.push_back(key + " = " + value);
        // The global keys have to come before this header, or a reader would take them as part of
        // the section. Without the section, its keys are left out as well.
        if (d.ini->product_section) {
            lines.push_back("");
            lines.push_back("[Zelmora]");
            for (const auto& [key, value] : d.ini->product)
                lines.push_back(key + " = " + value);
        }
        write_file(g.ini_file, dos_text(lines));
    }
    // Written last, so a file given here replaces a generated one of the same path.
    for (const auto& file : d.text_files)
        write_file(g.host_path(file.path), dos_text(file.lines));
    return g;
}

}  // namespace zelmora::bbsgen
