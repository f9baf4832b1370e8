#pragma once
// What a path names, for the files the program opens: a plain file is the
// only thing it reads or writes. A FIFO or a character device would block
// the open or the reads for ever, a socket cannot be opened at all, and a
// symbolic link in place of a file the program writes would carry the
// write to wherever the link points.

#include <optional>
#include <string>
#include <string_view>

namespace zelmora::platform {

enum class FileKind {
    regular,
    directory,
    symbolic_link,
    fifo,
    socket,
    character_device,
    block_device,
    other,
};

// The kind that a stat's st_mode tells.
FileKind kind_from_mode(unsigned mode);

// How the last component of a path is taken when it is a symbolic link.
enum class LastLink {
    follow,  // the kind of what the link names
    as_is,   // FileKind::symbolic_link
};

// What the DOS or host path names now, without opening it; nothing when
// nothing is there (or the drive is not mapped, or it cannot be looked at).
std::optional<FileKind> path_kind(std::string_view path, LastLink last_link);

// Why a path of this kind is not used as a file, for the sysop's message:
// "a FIFO, not a file", "a symbolic link, which is not written through".
std::string_view refusal_reason(FileKind kind);

}  // namespace zelmora::platform
