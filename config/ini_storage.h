#pragma once
// The INI file's disk form: a DOS text file, read as its lines and written
// back whole.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

// The lines of the file at a DOS or host path, without their line ends (CR
// LF and a lone LF both end a line; reading stops at a Ctrl-Z). Lines are
// read whole however long they are, so that a long line is written back as
// one line. Nothing when the file cannot be opened or read to its end.
std::optional<std::vector<std::string>> read_ini_lines(std::string_view path);

// The same lines from a text already in memory: a line ends at LF, a CR
// right before that LF belongs to the line end, and the text ends at a
// Ctrl-Z. A last line without a LF is a line all the same.
std::vector<std::string> split_dos_text(std::string_view text);

// Replaces the file at a DOS or host path with `text` (already in disk form,
// lines ended by CR LF), keeping its owner, group, permissions, hard links
// and symbolic links (platform/file_replace.h). A full disk or a crash
// half-way leaves the old file intact. A file the sysop made read-only is not
// replaced. False when nothing could be written; the old file is then as it
// was.
bool write_ini_text(std::string_view path, std::string_view text);

}  // namespace zelmora
