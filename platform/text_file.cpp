/*
 * Buffers DOS text over one POSIX descriptor. Reads go from read_line through next_byte and
 * peek_byte to fill, which loads up to 8192 bytes at a time; writes go through put, which collects
 * them in out_ until flush hands them to the kernel. The two directions share one file position:
 * fill flushes pending output before it starts reading, and put moves the descriptor back over
 * unread bytes before it buffers. A failed write sets failed_, which lasts until the next
 * successful open, so close can still report it.
 */
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/dos_path.h"
#include "platform/fault_injection.h"
#include "platform/open_file.h"

namespace zelmora::platform {

namespace {

constexpr std::size_t buffer_size = 8192;
constexpr char ctrl_z = 0x1A;

int open_flags(TextFile::Mode mode) {
    switch (mode) {
        case TextFile::Mode::read:
            return O_RDONLY;
        case TextFile::Mode::write:
            return O_WRONLY | O_CREAT | O_TRUNC;
        case TextFile::Mode::append:
            // Read access too, to look at the last byte (see drop_end_mark).
            return O_RDWR | O_CREAT | O_APPEND;
        case TextFile::Mode::read_write:
            return O_RDWR;
    }
    return O_RDONLY;
}

// A DOS editor or program may have ended the file with a Ctrl-Z. Text read
// stops there, so what is appended behind it would never be read: opening a
// file for appending cuts that one byte off.
void drop_end_mark(int fd) {
    struct stat st;
    // An empty file has no last byte to look at: st_size - 1 would be -1.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return;
    char last = 0;
    // pread leaves the descriptor's offset alone. A 100-byte file ending in Ctrl-Z has it at
    // offset 99 and is cut to 99 bytes.
    if (pread(fd, &last, 1, st.st_size - 1) == 1 && last == ctrl_z) {
        (void)ftruncate(fd, st.st_size - 1);
    }
}

}  // namespace

// As for BinaryFile: the paths that need their data written close explicitly
// and check; here nobody is left to tell.
TextFile::~TextFile() {
    (void)close();
}

// The member initialisers have already set fd_ to -1, so the close inside the assignment finds
// nothing to close.
TextFile::TextFile(TextFile&& other) noexcept {
    *this = std::move(other);
}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
    if (this != &other) {
        (void)close();
        // The source is left with -1, so its destructor does not close the descriptor now held
        // here.
        fd_ = std::exchange(other.fd_, -1);
        mode_ = other.mode_;
        error_ = other.error_;
        refused_kind_ = other.refused_kind_;
        failed_ = other.failed_;
        at_end_ = other.at_end_;
        reading_ = other.reading_;
        host_path_ = std::move(other.host_path_);
        in_ = std::move(other.in_);
        in_pos_ = other.in_pos_;
        in_len_ = other.in_len_;
        in_offset_ = other.in_offset_;
        out_ = std::move(other.out_);
    }
    return *this;
}

bool TextFile::open(std::string_view path, Mode mode) {
    (void)close();
    OpenedFile opened = open_file(path, open_flags(mode));
    if (opened.fd < 0 && mode == Mode::append && opened.error == EACCES) {
        // A file we may write but not read: appended to as it stands.
        opened = open_file(path, O_WRONLY | O_CREAT | O_APPEND);
    } else if (opened.fd >= 0 && mode == Mode::append) {
        drop_end_mark(opened.fd);
    }
    if (opened.fd < 0) {
        error_ = opened.error;
        refused_kind_ = opened.refused_kind;
        return false;
    }
    fd_ = opened.fd;
    mode_ = mode;
    error_ = 0;
    refused_kind_.reset();
    failed_ = false;
    at_end_ = false;
    reading_ = false;
    host_path_ = std::move(opened.host);
    // fill reads in_.size() bytes at a time, and close empties in_. Without its full size here,
    // read would be asked for 0 bytes and report the end of the file.
    in_.assign(buffer_size, '\0');
    in_pos_ = in_len_ = 0;
    in_offset_ = 0;
    out_.clear();
    return true;
}

bool TextFile::close() {
    if (fd_ < 0) return true;
    // flush succeeds on an empty buffer, so a write that failed earlier shows up only through
    // failed_.
    bool ok = flush() && !failed_;
    // fd_ becomes -1 before the result is known, so no descriptor is closed twice. On Linux, EINTR
    // still releases it and is not counted as a failure.
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR) {
        error_ = errno;
        ok = false;
    }
    in_.clear();
    in_pos_ = in_len_ = 0;
    reading_ = false;
    return ok;
}

bool TextFile::fill() {
    if (in_pos_ < in_len_) return true;
    if (!reading_) {
        if (!flush()) return false;
        off_t here = lseek(fd_, 0, SEEK_CUR);
        in_offset_ = here < 0 ? 0 : here;
        in_pos_ = in_len_ = 0;
        reading_ = true;
    }
    // Steps past the block just used up: from offset 0 with 8192 bytes read, the next starts at
    // 8192. The lengths are zeroed before reading, so tell stays right when the read fails or
    // meets the end.
    in_offset_ += static_cast<std::int64_t>(in_len_);
    in_pos_ = in_len_ = 0;
    for (;;) {
        if (const int e = injected_fault(FaultPoint{FileCall::read, fd_, {}})) {
            error_ = e;
            return false;
        }
        ssize_t n = ::read(fd_, in_.data(), in_.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error_ = errno;
        if (n <= 0) return false;
        in_len_ = static_cast<std::size_t>(n);
        return true;
    }
}

int TextFile::peek_byte() {
    if (fd_ < 0 || at_end_ || !fill()) return -1;
    char c = in_[in_pos_];
    // The cast keeps bytes from 0x80 up apart from the -1 of the end: 0xFF comes back as 255.
    return c == ctrl_z ? -1 : static_cast<unsigned char>(c);
}

int TextFile::next_byte() {
    int c = peek_byte();
    if (c < 0) {
        // Ctrl-Z stays unread: the file ends in front of it.
        at_end_ = true;
        return -1;
    }
    ++in_pos_;
    return c;
}

std::optional<TextLine> TextFile::read_line(std::size_t limit) {
    if (fd_ < 0 || mode_ == Mode::write || mode_ == Mode::append || limit == 0) {
        return std::nullopt;
    }
    TextLine line;
    std::size_t taken = 0;
    while (taken < limit) {
        int c = next_byte();
        if (c < 0) break;
        // The pair counts as one character, even when its LF is in the next block. With limit 3,
        // "abc" CR LF gives "abc" not ended, then an empty piece that is ended.
        if (c == '\r' && peek_byte() == '\n') c = next_byte();
        ++taken;
        if (c == '\n') {
            line.ended = true;
            break;
        }
        line.text.push_back(static_cast<char>(c));
    }
    // Tests taken, not the text: a blank line has no text but took its line feed, so it is
    // returned.
    if (taken == 0) return std::nullopt;
    return line;
}

bool TextFile::put(std::string_view bytes) {
    if (fd_ < 0 || mode_ == Mode::read) {
        error_ = EBADF;
        failed_ = true;
        return false;
    }
    if (reading_) {
        // Writing goes on where reading stopped, not where the read-ahead got.
        if (mode_ != Mode::append)
            lseek(fd_, in_offset_ + static_cast<std::int64_t>(in_pos_), SEEK_SET);
        reading_ = false;
        in_pos_ = in_len_ = 0;
    }
    at_end_ = false;
    out_ += bytes;
    // True below 8192 bytes means only that the text is buffered; a disk error may first appear in
    // a later flush or close.
    return out_.size() < buffer_size || flush();
}

std::string disk_text(std::string_view text) {
    std::string disk;
    disk.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\n') disk += '\r';
        disk += c;
    }
    return disk;
}

bool TextFile::write(std::string_view text) {
    // Most lines hold no line break to turn into CR LF: no copy for those.
    if (text.find('\n') == std::string_view::npos) return put(text);
    return put(disk_text(text));
}

// The line end is already in disk form and goes straight to put; through write it would become CR
// CR LF.
bool TextFile::write_line(std::string_view text) {
    return write(text) && put("\r\n");
}

bool TextFile::print(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list copy;
    va_copy(copy, args);
    // The first pass only measures. It uses up its argument list, so the second pass needs the
    // untouched one.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        text.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(n));
    }
    va_end(args);
    return n >= 0 && write(text);
}

std::int64_t TextFile::tell() const {
    if (fd_ < 0) return -1;
    // The descriptor stands behind the read-ahead. With a block from 8192 and 10 bytes of it
    // taken, the position is 8202.
    if (reading_) return in_offset_ + static_cast<std::int64_t>(in_pos_);
    // Appended bytes always go to the end, wherever the descriptor's offset
    // stands (it is still 0 before the first write).
    off_t here = lseek(fd_, 0, mode_ == Mode::append ? SEEK_END : SEEK_CUR);
    if (here < 0) return -1;
    return here + static_cast<std::int64_t>(out_.size());
}

bool TextFile::seek(std::int64_t offset) {
    // Buffered bytes belong at the old position, so they are written before the descriptor moves.
    if (fd_ < 0 || offset < 0 || !flush()) return false;
    reading_ = false;
    in_pos_ = in_len_ = 0;
    at_end_ = false;
    if (const int e = injected_fault(FaultPoint{FileCall::seek, fd_, {}})) {
        error_ = e;
        return false;
    }
    if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        error_ = errno;
        return false;
    }
    return true;
}

bool TextFile::flush() {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < out_.size()) {
        ssize_t n;
        if (const int e = injected_fault(FaultPoint{FileCall::write, fd_, {}})) {
            errno = e;
            n = -1;
        } else {
            n = ::write(fd_, out_.data() + done, out_.size() - done);
        }
        if (n < 0 && errno == EINTR) continue;
        // The rest of the buffer is dropped, so a later flush does not write again bytes that a
        // short write had already stored.
        if (n < 0) {
            error_ = errno;
            failed_ = true;
            out_.clear();
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    out_.clear();
    return true;
}

}  // namespace zelmora::platform
