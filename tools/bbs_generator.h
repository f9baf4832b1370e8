#pragma once
// Writes a complete BBS installation, in the BBS's own binary formats, into a
// host directory that stands for the root of one DOS drive.

#include <filesystem>
#include <string>
#include <string_view>

#include "tools/bbs_description.h"

namespace zelmora::bbsgen {

// Where a generated board lies, in DOS and in host terms.
struct GeneratedBbs {
    std::filesystem::path root;  // host directory of the drive
    std::string drives;          // a ZELMORA_DRIVES value mapping the drive to root
    std::string main_path;       // DOS main path, e.g. "C:\TRIBBS\"
    std::string node_path;       // DOS directory of SYSDAT2.DAT, ending in '\'
    std::string ini_path;        // DOS path of ZELMORA.INI (written or not)
    std::filesystem::path main_dir;
    std::filesystem::path node_dir;
    std::filesystem::path mwork_dir;
    std::filesystem::path display_dir;
    std::filesystem::path ini_file;
    bool lower_case_names = false;

    // The host path of a '\'-separated path relative to the drive root, with
    // the letter case the generator gave its names.
    std::filesystem::path host_path(std::string_view relative) const;
};

// The index files are hash tables of this many 65-byte slots.
inline constexpr int index_slot_count = 65521;

// Creates `root` when missing and writes the board into it, replacing files
// of the same names. Throws std::invalid_argument for a description that
// cannot be written (a name too long for its field, more names than an index
// holds) and std::runtime_error when a file cannot be written.
GeneratedBbs write_bbs(const BbsDescription& description, const std::filesystem::path& root);

}  // namespace zelmora::bbsgen
