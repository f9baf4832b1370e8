#pragma once
// Binary streams over DOS or host paths.
//
// Nothing is buffered in the process: every read and write is a system call
// on the file, so a record that a BBS node changed a moment ago is read as it
// is now, and a record written here is at once visible to the nodes. The
// files this serves hold records of 1 to 16384 bytes, where a stream buffer
// gains nothing and could serve stale data.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/file_identity.h"
#include "platform/file_kind.h"

namespace zelmora::platform {

class BinaryFile {
  public:
    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // Opens with a C library mode: "rb" read, "wb" create or truncate, "ab"
    // append (create, never truncate), each with '+' for reading and writing
    // as well ("r+b", "w+b", "a+b"); the 'b' may be left out or stand before
    // the '+'. An 'x' after a "w" mode creates the file only when nothing of
    // that name is there, a symbolic link included ("wbx": EEXIST otherwise).
    // Closes an open file first. False on failure; error() tells why, and
    // refused_kind() what the path is when it was refused for that (see
    // open_file.h: only a plain file opens, and one created or truncated is
    // never reached through a link).
    [[nodiscard]] bool open(std::string_view path, std::string_view mode);

    // Closes; false when the close reported an error (data may be lost).
    [[nodiscard]] bool close();

    bool is_open() const { return fd_ >= 0; }
    bool readable() const { return readable_; }
    bool writable() const { return writable_; }

    // errno of the last failure: ENODEV when the path's drive is not mapped,
    // EINVAL for a mode this class does not know.
    int error() const { return error_; }
    std::optional<FileKind> refused_kind() const { return refused_kind_; }

    // The host path that was opened.
    const std::string& host_path() const { return host_path_; }
    // The file that was opened, as it was seen at the open.
    const FileIdentity& identity() const { return identity_; }

    // Like fread/fwrite: the number of whole items transferred. A short read
    // at the end of the file still moves the position past the bytes it got.
    [[nodiscard]] std::size_t read(void* buffer, std::size_t size, std::size_t count);
    [[nodiscard]] std::size_t write(const void* buffer, std::size_t size, std::size_t count);

    // `length` bytes at `offset`, leaving the position alone: one system
    // call where a seek and a read would take two. The number of bytes
    // transferred (fewer at the end of the file, or on an error).
    [[nodiscard]] std::size_t read_at(void* buffer, std::size_t length, std::int64_t offset);
    [[nodiscard]] std::size_t write_at(const void* buffer, std::size_t length, std::int64_t offset);

    // whence is SEEK_SET, SEEK_CUR or SEEK_END. False on failure (a negative
    // position, a closed file).
    [[nodiscard]] bool seek(std::int64_t offset, int whence);
    // The current position, -1 when it cannot be had.
    [[nodiscard]] std::int64_t tell() const;
    // The file's length, -1 when it cannot be had (errno then says why).
    [[nodiscard]] std::int64_t length() const;
    [[nodiscard]] bool truncate(std::int64_t length);
    // Pushes written data to the storage device; error() tells why not.
    [[nodiscard]] bool sync();

    // The file's modification time as a DOS date and time, and setting it.
    [[nodiscard]] bool date_time(DosDateTime& out) const;
    [[nodiscard]] bool set_date_time(const DosDateTime& when);

    // The descriptor, for region locks.
    int fd() const { return fd_; }

  private:
    int fd_ = -1;
    bool readable_ = false;
    bool writable_ = false;
    int error_ = 0;
    std::optional<FileKind> refused_kind_;
    FileIdentity identity_;
    std::string host_path_;
};

}  // namespace zelmora::platform
