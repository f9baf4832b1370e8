#pragma once
// The message base of a board as it lies on disk: MWORK\MCONF.DAT with one
// record per conference, and for conference k MWORK\Mkkkk.HDR (one header per
// message) and MWORK\Mkkkk.TXT (the texts one after another). Everything is
// read as bytes and kept as found, so that a damaged file can still be shown.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelmora::msgbase {

inline constexpr std::size_t conference_record_size = 1024;
inline constexpr std::size_t header_record_size = 1024;

struct Conference {
    int number = 0;    // 1-based
    std::string name;  // as stored, code page 437
    std::int32_t last_message = 0;
    std::uint8_t flags = 0;  // flag bits 0..7
};

struct MessageHeader {
    std::string from, to, subject, attachment, posted;  // code page 437
    std::int32_t text_offset = 0;
    std::int32_t text_length = 0;
    std::int32_t number = 0;
    std::int32_t from_hash = 0;
    std::int32_t to_hash = 0;
    std::uint8_t flag_bytes[10] = {};
};

// One conference's files, read whole.
struct ConferenceFiles {
    std::string header_path, text_path;  // host paths
    bool header_found = false, text_found = false;
    std::vector<MessageHeader> headers;
    std::size_t header_bytes = 0;  // size of the header file
    std::vector<std::uint8_t> text;
};

struct MessageBase {
    std::string main_dir;    // host path of the BBS main directory
    std::string mconf_path;  // host path of MCONF.DAT
    std::size_t mconf_bytes = 0;
    std::vector<Conference> conferences;
};

// Reads MCONF.DAT under the main directory (a host path, or a DOS path
// through the drive map). Nothing when the file cannot be read; `error`
// then says why.
std::optional<MessageBase> read_message_base(const std::string& main_dir, std::string& error);

// Reads the header and text files of conference k (files that do not exist
// read as empty).
ConferenceFiles read_conference_files(const MessageBase& base, int k);

// How many whole headers conference k's header file holds, without reading
// it (0 when it does not exist).
std::size_t header_count(const MessageBase& base, int k);

// The BBS's hash of a name, as the headers store it.
std::int32_t name_hash(const std::string& name);

}  // namespace zelmora::msgbase
