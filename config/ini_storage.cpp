#include "config/ini_storage.h"

#include "platform/file_replace.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace zelmora {

namespace {

// Pieces are joined into whole lines, so the piece size only trades calls
// against buffer size.
constexpr std::size_t piece_size = 4096;

}  // namespace

std::optional<std::vector<std::string>> read_ini_lines(std::string_view path) {
    // A directory opens for reading on this host but holds no text.
    if (platform::is_directory(path)) return std::nullopt;
    platform::TextFile file;
    if (!file.open(path, platform::TextFile::Mode::read)) return std::nullopt;
    std::vector<std::string> lines;
    bool pending = false;  // a line has begun but no line feed has ended it yet
    while (std::optional<platform::TextLine> piece = file.read_line(piece_size)) {
        if (!pending) lines.emplace_back();
        lines.back() += piece->text;
        pending = !piece->ended;
    }
    // A file that could not be read to its end is not half used: the keys
    // it is missing would be taken for keys the sysop never set.
    if (file.error() != 0) return std::nullopt;
    (void)file.close();  // only read: a failed close loses nothing
    return lines;
}

std::vector<std::string> split_dos_text(std::string_view text) {
    const std::size_t eof = text.find('\x1a');
    if (eof != std::string_view::npos) text = text.substr(0, eof);
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::size_t line_end = end;
        if (line_end > pos && end < text.size() && text[line_end - 1] == '\r') --line_end;
        lines.emplace_back(text.substr(pos, line_end - pos));
        pos = next;
    }
    return lines;
}

bool write_ini_text(std::string_view path, std::string_view text) {
    return platform::replace_file_contents(path, text);
}

}  // namespace zelmora
