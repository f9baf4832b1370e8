#pragma once
// DOS text files: lines end in CR LF on disk.
//
// Reading drops a CR that stands before a LF and stops at a Ctrl-Z byte, as
// DOS text mode does, so files written by DOS editors and by Linux editors
// read alike. Writing turns every '\n' into CR LF. Positions are byte offsets
// on disk, so a position taken before reading a line can be sought back to.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_kind.h"

namespace zelmora::platform {

// One piece of a line: its text without the line end, and whether a line
// feed ended it (a longer line comes in several pieces; the last line of a
// file may have no line feed).
struct TextLine {
    std::string text;
    bool ended = false;
    bool operator==(const TextLine&) const = default;
};

// Text as a DOS text file holds it: each '\n' turned into CR LF.
std::string disk_text(std::string_view text);

class TextFile {
  public:
    enum class Mode {
        read,        // existing file, reading
        write,       // created or truncated, writing
        append,      // created when missing, writing at the end, never truncated
        read_write,  // existing file, reading and writing, not truncated
    };

    TextFile() = default;
    ~TextFile();
    TextFile(TextFile&& other) noexcept;
    TextFile& operator=(TextFile&& other) noexcept;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Opens a DOS or host path; closes an open file first. False on failure;
    // error() tells why (ENODEV: the drive is not mapped), and refused_kind()
    // what the path is when it was refused for that (see open_file.h: only a
    // plain file opens, and one written is never reached through a link).
    [[nodiscard]] bool open(std::string_view path, Mode mode);
    // Writes out what is buffered and closes; false when anything written
    // since the open could not be stored.
    [[nodiscard]] bool close();
    bool is_open() const { return fd_ >= 0; }
    int error() const { return error_; }
    std::optional<FileKind> refused_kind() const { return refused_kind_; }
    const std::string& host_path() const { return host_path_; }

    // Reads the next piece of a line, as the C library's line read with a
    // buffer of limit + 1 bytes: at most `limit` characters are taken, the
    // line feed counting as one of them. Nothing when the end of the file (or
    // a Ctrl-Z) comes before any character.
    std::optional<TextLine> read_line(std::size_t limit);
    // True once a read has met the end of the file or a Ctrl-Z.
    bool at_end() const { return at_end_; }

    // Writes text, turning each '\n' into CR LF.
    bool write(std::string_view text);
    // Writes text and a line end.
    bool write_line(std::string_view text);
    // printf into the file (with '\n' turned into CR LF).
    bool print(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Byte offset on disk of the next character to be read or written.
    [[nodiscard]] std::int64_t tell() const;
    // Moves to a byte offset from the start; false when that fails.
    [[nodiscard]] bool seek(std::int64_t offset);
    // Writes out what is buffered.
    [[nodiscard]] bool flush();

  private:
    int next_byte();  // -1 at the end
    int peek_byte();
    bool fill();
    bool put(std::string_view bytes);

    int fd_ = -1;
    Mode mode_ = Mode::read;
    int error_ = 0;
    std::optional<FileKind> refused_kind_;
    bool failed_ = false;  // a write failed since the open
    bool at_end_ = false;
    bool reading_ = false;  // in_ holds read-ahead of the file
    std::string host_path_;
    std::vector<char> in_;  // read buffer
    std::size_t in_pos_ = 0;
    std::size_t in_len_ = 0;
    std::int64_t in_offset_ = 0;  // file offset of in_[0]
    std::string out_;             // write buffer, already in disk form
};

}  // namespace zelmora::platform
