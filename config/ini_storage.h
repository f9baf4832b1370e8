#pragma once
// Reading and writing the INI file as a whole DOS text file.

#include <string>
#include <string_view>

namespace zelmora {

// Reads the file at a DOS or host path into `text`, one CR LF after each line
// (CR LF and a lone LF both end a line; reading stops at a Ctrl-Z). Lines are
// read whole however long they are, so that a long line is written back as
// one line. False when the file cannot be opened for reading.
bool read_ini_text(std::string_view path, std::string& text);

// Replaces the file at a DOS or host path with `text` (already in disk form,
// lines ended by CR LF), keeping its owner, group, permissions, hard links
// and symbolic links (platform/file_replace.h). A full disk or a crash
// half-way leaves the old file intact. A file the sysop made read-only is not
// replaced. False when nothing could be written; the old file is then as it
// was.
bool write_ini_text(std::string_view path, std::string_view text);

}  // namespace zelmora
