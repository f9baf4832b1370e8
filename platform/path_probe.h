#pragma once
// What lies at a path, found without changing anything: for a check that a
// sysop runs on a live board, which must not leave a file behind or take a
// lock a node would meet.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora::platform {

enum class EntryKind : std::uint8_t {
    file,
    directory,
    missing,     // nothing of that name (or a directory on the way is missing)
    unreadable,  // it is there (or may be) but cannot be read by this user
    no_drive,    // the path names a drive the drive map does not have
};

struct PathProbe {
    std::string host;  // the host path; empty for no_drive
    EntryKind kind = EntryKind::missing;
    std::int64_t size = 0;  // of a file
    int error = 0;          // the errno behind missing and unreadable
};

// A file counts as readable when it opens for reading; a directory when it
// can be listed and entered.
PathProbe probe_path(std::string_view path);

// Whether this process's effective user may write at a DOS or host path (a
// directory: create files in it; a file: change it), by the kernel's own
// rule for that user. Nothing when it may; else the errno that says why
// not. Asked with faccessat, so nothing is created to find out.
std::optional<int> write_refusal(std::string_view path);

}  // namespace zelmora::platform
