#pragma once
// How a check of the configuration names a path and what it found there, and
// why a DOS path might be missing when the drive map is the likely cause: the
// words both `zelmora --check` and the setup program's test screen give.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path_probe.h"

namespace zelmora {

// The path as written, and its host path when that differs:
// "C:\ZELMORA\LOGON.ANS (/srv/bbs/c/ZELMORA/LOGON.ANS)".
std::string shown_path(std::string_view path, const platform::PathProbe& probe);

// A file a run creates in a directory, named as it creates it: upper-cased
// on a DOS drive, as written in a host directory.
std::string created_path(std::string_view directory, std::string_view name);

// What was found: "a file of 412 bytes", "a directory", "missing (No such
// file or directory)", "unreadable (Permission denied)", "on drive D:, which
// the drive map does not have".
std::string found_there(std::string_view path, const platform::PathProbe& probe);

// For a DOS path that is missing: where the file would be with another drive
// map (one level too high or too low, or the map forgotten while the program
// lies in the board's tree), in a sentence that says what to set. Nothing
// when the drive map does not look like the cause.
std::optional<std::string> drive_map_hint(std::string_view path);

// The drive map in force, one line each: how ZELMORA_DRIVES is set (or that
// it is not, so C: is the host's root /), then each drive it maps and the
// host directory that stands for it ("C: is /srv/bbs/c").
std::vector<std::string> drive_map_lines();

}  // namespace zelmora
