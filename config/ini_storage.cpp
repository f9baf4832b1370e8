#include "config/ini_storage.h"

#include <optional>
#include <string>

#include "platform/file_replace.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace zelmora {

namespace {

// Pieces are joined into whole lines, so the piece size only trades calls
// against buffer size.
constexpr std::size_t piece_size = 4096;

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
    // A file that could not be read to its end is not half used: the keys
    // it is missing would be taken for keys the sysop never set.
    if (file.error() != 0) return false;
    // The last line of a file may lack its line feed; it is a line all the same.
    if (pending) text += "\r\n";
    file.close();
    return true;
}

bool write_ini_text(std::string_view path, std::string_view text) {
    return platform::replace_file_contents(path, text);
}

}  // namespace zelmora
