#pragma once
// Adding a text to the end of a DOS text file in one piece: afterwards the
// file holds all of the text or none of it, even when the program is killed
// half-way. The logon bulletins are written so, since a caller must never be
// shown an empty or a cut bulletin.
//
// - A file that exists gets the text in one write at its end. A Ctrl-Z that
//   ends it (a DOS editor's end mark) is written over, since text read stops
//   there; a write that fails part-way is cut back off, the Ctrl-Z put back.
// - A file that does not exist is made whole as an unnamed file in the same
//   directory and then linked into place under its name. Should another
//   program create the name meanwhile, the text is appended to that file
//   instead. A file system without unnamed files (NFS, SMB) gets the file
//   created and, straight after, written in one write.
// As for every file written (open_file.h), a symbolic link or anything other
// than a plain file at the path is refused, and a link's target stays as it
// is.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_kind.h"

namespace zelmora::platform {

struct TextAppend {
    enum class Outcome {
        appended,   // the whole text is in the file
        unopened,   // the file could not be opened or created: nothing written
        unwritten,  // it opened, but the text could not be stored: nothing added
    };
    Outcome outcome = Outcome::unopened;
    int error = 0;                         // errno of the failure
    std::optional<FileKind> refused_kind;  // what the path is, when refused for that

    bool ok() const { return outcome == Outcome::appended; }
};

// The file a text is to be appended to, its path resolved once: a run asks
// how long the file is (for its journal) and then appends, without walking
// the path again. A name the look-up did not find is created straight away,
// without first trying to open it.
class AppendTarget {
  public:
    explicit AppendTarget(std::string_view path);

    // How long the file is now; 0 when there is none (or it is a directory).
    std::int64_t length() const;
    // Appends `bytes` (already in disk form: lines ending in CR LF), creating
    // the file when it is missing.
    TextAppend append(std::string_view bytes) const;

  private:
    std::string host_;
    bool drive_exists_ = false;
    bool found_ = false;
};

// AppendTarget(path).append(bytes).
TextAppend append_whole_text(std::string_view path, std::string_view bytes);

}  // namespace zelmora::platform
