/*
 * Sorts a stat mode into a FileKind and puts a kind into words for a message. path_kind resolves
 * its path, stats the result and leaves the sorting to kind_from_mode, so a caller that already
 * holds a mode gets the same answer as one that holds a path.
 */
#include "platform/file_kind.h"

#include <sys/stat.h>

#include "platform/dos_path.h"

namespace zelmora::platform {

FileKind kind_from_mode(unsigned mode) {
    // The mask drops the permission bits: mode 0100644 becomes 0100000, which is S_IFREG.
    switch (mode & S_IFMT) {
        case S_IFREG:
            return FileKind::regular;
        case S_IFDIR:
            return FileKind::directory;
        case S_IFLNK:
            return FileKind::symbolic_link;
        case S_IFIFO:
            return FileKind::fifo;
        case S_IFSOCK:
            return FileKind::socket;
        case S_IFCHR:
            return FileKind::character_device;
        case S_IFBLK:
            return FileKind::block_device;
        default:
            return FileKind::other;
    }
}

std::optional<FileKind> path_kind(std::string_view path, LastLink last_link) {
    const ResolvedPath resolved = resolve_path(path);
    if (!resolved) return std::nullopt;
    struct stat st;
    // stat and lstat never open the file, so a FIFO does not block them.
    const int rc = last_link == LastLink::follow ? ::stat(resolved.host.c_str(), &st)
                                                 : ::lstat(resolved.host.c_str(), &st);
    // With follow, a link whose target is missing ends here; with as_is the same link succeeds and
    // yields symbolic_link.
    if (rc != 0) return std::nullopt;
    return kind_from_mode(st.st_mode);
}

std::string_view refusal_reason(FileKind kind) {
    switch (kind) {
        case FileKind::regular:
            return "a file";
        case FileKind::directory:
            return "a directory, not a file";
        case FileKind::symbolic_link:
            return "a symbolic link, which is not written through";
        case FileKind::fifo:
            return "a FIFO, not a file";
        case FileKind::socket:
            return "a socket, not a file";
        case FileKind::character_device:
            return "a character device, not a file";
        case FileKind::block_device:
            return "a block device, not a file";
        case FileKind::other:
            // With no default label, a compiler can warn when a new kind has no text here.
            break;
    }
    return "not a file";
}

}  // namespace zelmora::platform
