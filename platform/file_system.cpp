/*
 * Path functions turn a DOS or host path into a host path and then make the matching POSIX call.
 * Those that answer yes, no or nothing get it through host(), directly or by way of file_status;
 * directory_write_error and create_file_if_missing resolve it themselves, because they owe the
 * caller an errno for an unmapped drive. The functions at the end take no path and ask about the
 * process itself. Nothing is remembered between calls, so an answer can be out of date by the time
 * it is used.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/dos_path.h"

namespace zelmora::platform {

namespace {

// Folds an unmapped drive and an empty host path into one empty answer, so callers test once
// before using the string.
std::optional<std::string> host(std::string_view path) {
    ResolvedPath resolved = resolve_path(path);
    if (!resolved || resolved.host.empty()) return std::nullopt;
    // A member of a local is not moved implicitly on return; without the move the string would be
    // copied.
    return std::move(resolved.host);
}

}  // namespace

bool path_exists(std::string_view path) {
    auto h = host(path);
    return h && access(h->c_str(), F_OK) == 0;
}

std::optional<FileStatus> file_status(std::string_view path) {
    auto h = host(path);
    struct stat st;
    if (!h || stat(h->c_str(), &st) != 0) return std::nullopt;
    // stat has followed the links, so symbolic_link never comes out here: a link to a directory
    // counts as a directory.
    const FileKind kind = kind_from_mode(st.st_mode);
    return FileStatus{S_ISDIR(st.st_mode), kind, static_cast<std::int64_t>(st.st_size),
                      local_date_time(st.st_mtime)};
}

bool is_directory(std::string_view path) {
    auto status = file_status(path);
    return status && status->is_directory;
}

int directory_write_error(std::string_view path, std::string* host_path) {
    const ResolvedPath resolved = resolve_path(path);
    // Filled in before the checks, so a caller can name the path in its message even when an error
    // is returned.
    if (host_path != nullptr) *host_path = resolved.host;
    if (!resolved || resolved.host.empty()) return ENODEV;
    struct stat st;
    if (::stat(resolved.host.c_str(), &st) != 0) return errno;
    // This has to precede the permission test, which a writable, executable plain file would pass
    // as well.
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    // The effective ids, as the open that creates a file will use them.
    if (::faccessat(AT_FDCWD, resolved.host.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errno;
    return 0;
}

std::optional<DosDateTime> file_date_time(std::string_view path) {
    auto status = file_status(path);
    if (!status) return std::nullopt;
    return status->modified;
}

bool set_file_date_time(std::string_view path, const DosDateTime& when) {
    auto h = host(path);
    std::optional<std::time_t> t = to_host_time(when);
    if (!h || !t) return false;
    struct timespec times[2];
    times[0].tv_sec = 0;
    // UTIME_OMIT leaves the access time alone and makes tv_sec beside it irrelevant; only the
    // modification time changes.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = *t;
    times[1].tv_nsec = 0;
    return utimensat(AT_FDCWD, h->c_str(), times, 0) == 0;
}

bool remove_file(std::string_view path) {
    auto h = host(path);
    return h && unlink(h->c_str()) == 0;
}

bool make_directory(std::string_view path) {
    auto h = host(path);
    // The umask narrows 0777, so 022 gives 0755. The parent must exist already, and an existing
    // name makes the call fail.
    return h && mkdir(h->c_str(), 0777) == 0;
}

bool create_file_if_missing(std::string_view path, int* error) {
    auto report = [error](int e) {
        if (error != nullptr) *error = e;
        return false;
    };
    ResolvedPath resolved = resolve_path(path);
    if (!resolved) return report(ENODEV);
    if (resolved.host.empty()) return report(ENOENT);
    // O_EXCL: a node that creates the file at the same moment keeps what it
    // wrote; this never truncates.
    int fd = ::open(resolved.host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno != EEXIST) return report(errno);
    struct stat st;
    // EEXIST says only that the name is taken. stat follows links, so a link to nowhere is
    // reported as ENOENT here, and a directory is refused below.
    if (stat(resolved.host.c_str(), &st) != 0) return report(errno);
    if (S_ISDIR(st.st_mode)) return report(EISDIR);
    return true;
}

std::optional<FileSystemKind> directory_file_system(std::string_view path) {
    // File system magic numbers from statfs(2).
    constexpr std::uint32_t nfs = 0x6969, smb = 0x517B, smb2 = 0xFE534D42, cifs = 0xFF534D42,
                            coda = 0x73757245, afs = 0x5346414F, v9fs = 0x01021997,
                            ceph = 0x00C36400, ncp = 0x564C, iso9660 = 0x9660, udf = 0x15013346,
                            tmpfs = 0x01021994, ramfs = 0x858458F6;
    auto h = host(path);
    struct stat st;
    struct statfs fs;
    // statfs answers for plain files too, so the directory test comes first.
    if (!h || ::stat(h->c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        statfs(h->c_str(), &fs) != 0) {
        return std::nullopt;
    }
    // f_type is signed on some targets; compare the low 32 bits.
    switch (static_cast<std::uint32_t>(fs.f_type)) {
        case nfs:
        case smb:
        case smb2:
        case cifs:
        case coda:
        case afs:
        case v9fs:
        case ceph:
        case ncp:
            return FileSystemKind::remote;
        case iso9660:
        case udf:
            return FileSystemKind::cd_rom;
        case tmpfs:
        case ramfs:
            return FileSystemKind::memory;
        default:
            return FileSystemKind::local;
    }
}

std::string current_directory() {
    std::string buffer(PATH_MAX, '\0');
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        // ERANGE means the buffer is too short, so it is doubled and tried again; any other
        // failure, such as a removed current directory, falls back to the root.
        if (errno != ERANGE) return "/";
        buffer.resize(buffer.size() * 2);
    }
    // Cuts the zero padding off: "/srv" leaves a string of length 4.
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

std::string program_path() {
    std::string buffer(PATH_MAX, '\0');
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        // readlink cuts a long target silently and adds no terminator. A completely filled buffer
        // may therefore hold only part of the path, and only a shorter result is accepted.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::string> search_path_directories() {
    std::vector<std::string> out;
    const char* value = std::getenv("PATH");
    if (value == nullptr) return out;
    std::string_view rest = value;
    for (;;) {
        std::size_t colon = rest.find(':');
        std::string_view entry = rest.substr(0, colon);
        // "/bin::/usr" gives "/bin", "." and "/usr". A PATH that is set but empty gives a single
        // ".", while an unset one gives no entries.
        out.emplace_back(entry.empty() ? "." : entry);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return out;
}

}  // namespace zelmora::platform
