/*
 * Turns the BBS's fixed-size records into plain structs for the listing code. read_message_base
 * resolves the main directory and decodes the conference records. The MessageBase it returns must
 * be passed to header_count and read_conference_files, which build their own paths from its
 * main_dir. Field offsets are literal positions within a 1024-byte record, and trailing bytes too
 * few for a whole record are not decoded. Values are not checked for sense here, so offsets,
 * lengths and hashes may hold anything.
 */
#include "tools/msgbase/message_base.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/dos_path.h"

namespace zelmora::msgbase {
namespace {

namespace fs = std::filesystem;

// False if the file cannot be opened or the stream goes bad. When the open fails, `bytes` keeps
// what it held, so callers pass in an empty vector.
bool read_file(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A NUL-terminated text inside its field; a field without a NUL is taken
// whole rather than read past its end.
std::string text_field(const std::uint8_t* record, std::size_t offset, std::size_t width) {
    std::string out;
    for (std::size_t i = 0; i < width && record[offset + i] != 0; ++i)
        out += static_cast<char>(record[offset + i]);
    return out;
}

// Little-endian, whatever the host's byte order. The top byte is widened to unsigned before its
// shift, since 0x80 or more would not fit a signed int there; FF FF FF FF comes out as -1.
std::int32_t i32(const std::uint8_t* record, std::size_t offset) {
    const std::uint32_t v = record[offset] | (record[offset + 1] << 8) |
                            (record[offset + 2] << 16) |
                            (static_cast<std::uint32_t>(record[offset + 3]) << 24);
    return static_cast<std::int32_t>(v);
}

// The host directory a sysop named: a host directory as typed, or else a DOS
// path through ZELMORA_DRIVES. Names below it are found without regard to
// case, as the BBS's DOS nodes find them.
std::optional<std::string> main_directory(const std::string& named, std::string& error) {
    // The filesystem tests take an error_code so that a bad path ends in a message from here, not
    // in an exception.
    std::error_code ec;
    std::string host;
    if (fs::is_directory(named, ec)) {
        host = platform::resolve_path(fs::absolute(named, ec).lexically_normal().string()).host;
    } else {
        const platform::ResolvedPath resolved = platform::resolve_path(named);
        if (!resolved) {
            error = "the drive of " + named + " is not mapped (see ZELMORA_DRIVES)";
            return std::nullopt;
        }
        host = resolved.host;
    }
    // Checked for both branches: a DOS path on a mapped drive can still name a file or nothing at
    // all.
    if (host.empty() || !fs::is_directory(host, ec)) {
        error = named + " is not a directory";
        return std::nullopt;
    }
    return host;
}

std::string below(const std::string& dir, const std::string& relative) {
    return platform::resolve_path(dir + "/" + relative).host;
}

}  // namespace

// Each step works on an unsigned byte, so accented characters cannot make the hash negative, and
// only a to z are folded. The largest intermediate, 65520 * 256 + 255, fits 32 bits. For "abc":
// 65, then 16706, then 4276803 % 65521 = 17938, the same as for "ABC". An empty name gives 0.
std::int32_t name_hash(const std::string& name) {
    std::int32_t h = 0;
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 'a' && byte <= 'z') byte = static_cast<unsigned char>(byte - 'a' + 'A');
        h = (h * 256 + byte) % 65521;
    }
    return h;
}

std::optional<MessageBase> read_message_base(const std::string& main_dir, std::string& error) {
    const std::optional<std::string> dir = main_directory(main_dir, error);
    if (!dir) return std::nullopt;
    MessageBase base;
    base.main_dir = *dir;
    base.mconf_path = below(*dir, "MWORK/MCONF.DAT");
    std::vector<std::uint8_t> bytes;
    if (!read_file(base.mconf_path, bytes)) {
        error = "cannot read " + base.mconf_path + ": " + std::strerror(errno) + " (is " +
                main_dir + " the BBS main directory?)";
        return std::nullopt;
    }
    base.mconf_bytes = bytes.size();
    // Integer division drops a partial last record; mconf_bytes still holds the full size.
    const std::size_t count = bytes.size() / conference_record_size;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint8_t* r = bytes.data() + k * conference_record_size;
        Conference c;
        // Numbers come from the position in the file, so conference k is at index k - 1, which
        // list_messages relies on.
        c.number = static_cast<int>(k + 1);
        c.name = text_field(r, 0, 47);
        c.last_message = i32(r, 47);
        c.flags = r[53];
        base.conferences.push_back(c);
    }
    return base;
}

namespace {

// Conference 7 with "HDR" gives MWORK/M0007.HDR, which below() then resolves to a host path.
std::string conference_file(const MessageBase& base, int k, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "MWORK/M%04d.%s", k, extension);
    return below(base.main_dir, name);
}

}  // namespace

std::size_t header_count(const MessageBase& base, int k) {
    std::error_code ec;
    const auto size = fs::file_size(conference_file(base, k, "HDR"), ec);
    return ec ? 0 : static_cast<std::size_t>(size / header_record_size);
}

ConferenceFiles read_conference_files(const MessageBase& base, int k) {
    ConferenceFiles files;
    files.header_path = conference_file(base, k, "HDR");
    files.text_path = conference_file(base, k, "TXT");

    std::vector<std::uint8_t> bytes;
    files.header_found = read_file(files.header_path, bytes);
    files.header_bytes = bytes.size();
    // The bound is on the record's end, so text_field and i32 stay inside the buffer. A file of
    // 2500 bytes yields records at 0 and 1024; header_bytes keeps the 2500, from which the
    // remainder can be reported.
    for (std::size_t at = 0; at + header_record_size <= bytes.size(); at += header_record_size) {
        const std::uint8_t* r = bytes.data() + at;
        MessageHeader h;
        h.from = text_field(r, 0, 61);
        h.to = text_field(r, 61, 61);
        h.subject = text_field(r, 122, 61);
        h.attachment = text_field(r, 183, 81);
        h.posted = text_field(r, 264, 31);
        h.text_offset = i32(r, 295);
        h.text_length = i32(r, 299);
        h.number = i32(r, 303);
        h.from_hash = i32(r, 311);
        h.to_hash = i32(r, 315);
        std::memcpy(h.flag_bytes, r + 319, sizeof h.flag_bytes);
        files.headers.push_back(h);
    }
    files.text_found = read_file(files.text_path, files.text);
    return files;
}

}  // namespace zelmora::msgbase
