#pragma once
// Replacing the whole contents of a file the sysop keeps (the INI file).
//
// The new contents are complete in memory before anything is written. The
// file keeps its owner, group, permissions and hard links whoever saves it,
// and a symbolic link stays a link to the file it names:
// - where a replacement file can be given the old one's owner and group
//   (the saver owns the file, or is root) and the file has no other link,
//   the bytes go to a new file beside it, which is then renamed over it, so
//   a crash or a full disk at any moment leaves the old file or the new one;
// - otherwise the file is rewritten where it stands: the space for a longer
//   text is reserved first, then the bytes are written, the file is cut to
//   the new length and synced. A write that fails puts the old bytes back.
// A file the saver may not write is left alone. Nothing is ever handed to
// another user.

#include <string_view>

namespace zelmora::platform {

// Replaces (or creates) the file at a DOS or host path with exactly `bytes`.
// False when it could not be done; *error (when given) then has the errno,
// and the file is as it was.
bool replace_file_contents(std::string_view path, std::string_view bytes, int* error = nullptr);

}  // namespace zelmora::platform
