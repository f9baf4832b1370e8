/*
 * Takes a host path to its device and inode with one stat call, so two names for one file compare
 * equal.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

namespace zelmora::platform {

std::optional<FileIdentity> identity_at(const std::string& host) {
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace zelmora::platform
