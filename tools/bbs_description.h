#pragma once
// What the demo-BBS generator writes: a small description of a board that
// tests, the demo and the benchmarks fill in. Every field has a sensible
// default, so a test names only what it is about.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/civil_day.h"

namespace zelmora::bbsgen {

// An expiry or last-call date of a user record: no date (an empty text), a
// day relative to the description's chosen day, or a raw text written as it
// stands (cut to the 8 characters the field holds) for invalid dates.
struct DateSpec {
    enum class Kind { none, relative, raw };
    Kind kind = Kind::none;
    long offset = 0;
    std::string text;

    static DateSpec none() { return {}; }
    // Days after the chosen day; negative is before it (-1 is yesterday).
    static DateSpec at(long days) { return {Kind::relative, days, {}}; }
    static DateSpec raw(std::string text) { return {Kind::raw, 0, std::move(text)}; }
};

struct UserSpec {
    std::string name;
    std::string alias;  // empty: no ALIAS.IDX entry
    std::int16_t security_level = 10;
    DateSpec expiry;
    DateSpec last_call;
    std::int32_t messages_posted = 0;
    std::uint16_t flags = 0;        // user flag bits 0..9
    std::int16_t mail_counter = 0;  // the USERS.SPM counter, every conference
    std::uint8_t mail_flags = 0;    // USERS.SPM flag bits 0..1
    bool indexed = true;            // listed in USERS.IDX
};

// One message already in a conference's message base.
struct MessageSpec {
    std::string from;
    std::string to;
    std::string subject;
    std::vector<std::string> lines;  // each stored ended by CR alone
    std::string attachment;          // file name only
};

struct ConferenceSpec {
    std::string name;
    // Last message number in MCONF.DAT; negative means "the number of
    // messages given below". Messages are numbered so that the last one
    // carries this number.
    std::int32_t last_message = -1;
    std::uint8_t flags = 0;  // conference flag bits 0..7
    std::vector<MessageSpec> messages;

    static ConferenceSpec named(std::string name) {
        ConferenceSpec c;
        c.name = std::move(name);
        return c;
    }
};

// An extra entry placed into a name index after the users' own, by the same
// hashing, so that tests can build collisions and stale entries.
struct IndexEntry {
    std::string name;
    std::int32_t number = 0;
};

// ZELMORA.INI as DOS text: the global keys (with or without a "[GLOBAL]"
// header), then "[Zelmora]" and its keys when `product_section` is set.
struct IniSpec {
    bool global_header = false;
    std::vector<std::pair<std::string, std::string>> global;
    bool product_section = true;
    std::vector<std::pair<std::string, std::string>> product;
};

// Any other DOS text file, for templates and the like.
struct TextFileSpec {
    std::string path;  // relative to the drive's root, '\' separated
    std::vector<std::string> lines;
};

struct BbsDescription {
    Ymd today;  // the day relative dates count from

    std::string bbs_name = "Zelmora Test Board";
    std::string sysop_name = "Sam Sysop";
    char drive = 'C';
    std::string main_dir = "TRIBBS";  // the main path's directory under the drive root
    std::string node_dir = "TRIBBS";  // where SYSDAT2.DAT goes
    // What SYSDAT2.DAT names as the main path; empty means the DOS form of
    // `main_dir` with a trailing '\'.
    std::string node_main_text;

    std::int16_t message_counter = 0;  // SYSDAT1 message counter
    std::uint32_t system_flags = 0;    // SYSDAT1 flag bits 0..18
    std::int16_t highest_node = 1;

    std::vector<UserSpec> users;
    std::vector<IndexEntry> extra_user_index;
    std::vector<IndexEntry> extra_alias_index;
    std::vector<ConferenceSpec> conferences{ConferenceSpec::named("Main Board")};
    int file_areas = 1;
    std::vector<std::string> languages{"English"};  // lines of NWORK\LANGUAGE.MNU

    std::optional<IniSpec> ini;
    std::string ini_dir = "ZELMORA";  // ZELMORA.INI's directory under the drive root
    std::vector<TextFileSpec> text_files;

    // Fill every byte the program must carry over (not interpreted) with a
    // non-zero pattern, and set every reserved bit and byte, as a board with
    // a long history might leave them. Tests then see both what is kept and
    // what is cleared.
    bool noise = false;
    // Create directories and files with lower-case names, as a copy from a
    // case-preserving share might, instead of the upper case DOS stores.
    bool lower_case_names = false;
};

}  // namespace zelmora::bbsgen
