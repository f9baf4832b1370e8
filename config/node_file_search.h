#pragma once
// Where a node's SYSDAT2.DAT is looked for.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

inline constexpr std::string_view node_file_name = "SYSDAT2.DAT";
inline constexpr std::string_view default_node_file = "C:\\TRIBBS\\SYSDAT2.DAT";

// True when the path names a file that opens for reading (a directory of
// that name does not count).
bool readable_file(std::string_view path);

// The path of SYSDAT2.DAT in a directory (DOS or host form; empty is the
// current directory).
std::string node_file_in(std::string_view directory);

// Every place SYSDAT2.DAT is looked for, in order: in the hint directory
// when one is given, then in the program's directory, then in the current
// directory and the directories of the PATH, and last at
// C:\TRIBBS\SYSDAT2.DAT, all through the drive map.
std::vector<std::string> node_file_candidates(std::string_view hint, std::string_view home_dir);

// The first of the candidates that is a readable file; nothing when there is
// none.
std::optional<std::string> find_node_file(std::string_view hint, std::string_view home_dir);

}  // namespace zelmora
