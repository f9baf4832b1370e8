#include "config/ini_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace zelmora {

namespace {

// Pieces are joined into whole lines, so the piece size only trades calls
// against buffer size.
constexpr std::size_t piece_size = 4096;

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Rewrites the file where it stands: the fallback for a directory in which no
// temporary file may be created.
bool write_in_place(const std::string& host, std::string_view text) {
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool ok = write_all(fd, text) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

}  // namespace

bool read_ini_text(std::string_view path, std::string& text) {
    // A directory opens for reading on this host but holds no text.
    if (platform::is_directory(path)) return false;
    platform::TextFile file;
    if (!file.open(path, platform::TextFile::Mode::read)) return false;
    text.clear();
    // The reader has already taken each line's CR LF apart; the line is
    // handed on with a CR LF of its own, so that IniFile::parse removes
    // exactly that one and a CR that belongs to the text stays in it.
    bool pending = false;  // a line has begun but no line feed has ended it yet
    while (std::optional<platform::TextLine> piece = file.read_line(piece_size)) {
        text += piece->text;
        pending = true;
        if (piece->ended) {
            text += "\r\n";
            pending = false;
        }
    }
    // The last line of a file may lack its line feed; it is a line all the same.
    if (pending) text += "\r\n";
    file.close();
    return true;
}

bool write_ini_text(std::string_view path, std::string_view text) {
    const platform::ResolvedPath resolved = platform::resolve_path(path);
    if (!resolved || resolved.host.empty()) return false;
    std::string host = resolved.host;

    // A symbolic link is followed, so the sysop's link stays a link and the
    // file it names gets the new text.
    std::error_code ec;
    const bool exists = std::filesystem::exists(host, ec);
    if (exists) {
        const std::filesystem::path real = std::filesystem::canonical(host, ec);
        if (!ec) host = real.string();
    }
    struct stat old_state {};
    if (exists) {
        if (::access(host.c_str(), W_OK) != 0) return false;
        if (::stat(host.c_str(), &old_state) != 0) return false;
        if (!S_ISREG(old_state.st_mode)) return false;
    }

    // A name of our own beside the file, created exclusively so that no
    // other file is ever overwritten, with the permissions a new file gets.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = host + ".~" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS) {
            return write_in_place(host, text);
        }
        return false;
    }
    // The replacement keeps the owner and the permissions the sysop gave the
    // old file: a save made as root must not leave the BBS's own account
    // unable to change its configuration. Only root may give a file away;
    // anyone else's replacement is theirs already, so a refusal is harmless.
    if (exists && (old_state.st_uid != ::geteuid() || old_state.st_gid != ::getegid())) {
        (void)::fchown(fd, old_state.st_uid, old_state.st_gid);
    }
    bool ok = !exists || ::fchmod(fd, old_state.st_mode & 07777) == 0;
    ok = ok && write_all(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temp.c_str(), host.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

}  // namespace zelmora
