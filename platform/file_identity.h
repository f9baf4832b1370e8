#pragma once
// Which file a descriptor or a name stands for: its device and inode. A file
// kept open while other programs may rename another one over its name is
// told apart from what the name holds now by comparing the two.

#include <cstdint>
#include <optional>
#include <string>

namespace zelmora::platform {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The file a host path names now (symbolic links followed, as an open
// follows them); nothing when there is none or it cannot be looked at.
std::optional<FileIdentity> identity_at(const std::string& host);

}  // namespace zelmora::platform
