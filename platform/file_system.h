#pragma once
// File and directory services over DOS or host paths (see dos_path.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/file_kind.h"

namespace zelmora::platform {

// True when the path names an existing file or directory.
bool path_exists(std::string_view path);

struct FileStatus {
    bool is_directory = false;
    FileKind kind = FileKind::regular;
    std::int64_t size = 0;
    DosDateTime modified;  // the DOS date and time of the file
};

// The status of an existing file or directory; nothing when it cannot be had.
std::optional<FileStatus> file_status(std::string_view path);
bool is_directory(std::string_view path);

// The DOS date and time of a file, and setting it.
std::optional<DosDateTime> file_date_time(std::string_view path);
bool set_file_date_time(std::string_view path, const DosDateTime& when);

// Whether this user may create files in the directory: 0 when so, else
// the errno that says why not (ENOENT, ENOTDIR, EACCES, EROFS; ENODEV when
// the drive is not mapped). *host (when given) receives the host path.
int directory_write_error(std::string_view path, std::string* host = nullptr);

// Removes a file (not a directory).
bool remove_file(std::string_view path);
// Creates one directory (its name upper-cased, as for every name created).
bool make_directory(std::string_view path);

// Creates an empty file when none of that name exists; an existing file is
// left exactly as it is. True when the file exists afterwards; otherwise
// *error (when given) receives the errno.
bool create_file_if_missing(std::string_view path, int* error = nullptr);

// What kind of file system holds a directory, as statfs tells it: network
// file systems (NFS, SMB/CIFS, 9p, Ceph, AFS, Coda, NCP) are remote, iso9660
// and udf are CD-ROMs, tmpfs and ramfs memory, anything else local.
enum class FileSystemKind { local, remote, cd_rom, memory };
// Nothing when the path is not an existing directory or cannot be asked.
std::optional<FileSystemKind> directory_file_system(std::string_view path);

// The host's current directory.
std::string current_directory();
// The host path of the running executable.
std::string program_path();
// The directories of the host's PATH, in order; empty entries are the
// current directory, as the shell takes them.
std::vector<std::string> search_path_directories();

}  // namespace zelmora::platform
