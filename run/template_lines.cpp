#include "run/template_lines.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/dos_path.h"
#include "platform/text_file.h"

namespace zelmora {

TemplateRead read_template_lines(std::string_view path, std::size_t limit) {
    TemplateRead read;
    platform::TextFile file;
    if (!file.open(path, platform::TextFile::Mode::read)) {
        read.error = file.error() != 0 ? file.error() : EIO;
        read.refused_kind = file.refused_kind();
        read.host_path = platform::resolve_path(path).host;
        return read;
    }
    read.host_path = file.host_path();
    bool full_piece = false;  // the last piece filled the limit without its line end
    for (;;) {
        std::optional<platform::TextLine> line = file.read_line(limit);
        if (!line || file.at_end()) break;
        // The line end of a line that filled the limit exactly arrives on
        // its own: it ends that line, it is no line of its own.
        const bool only_line_end = full_piece && line->ended && line->text.empty();
        full_piece = !line->ended && line->text.size() == limit;
        if (only_line_end) continue;
        read.lines.push_back(std::move(line->text));
    }
    return read;
}

std::string template_failure_line(std::string_view path, std::string_view key,
                                  const TemplateRead& read) {
    std::string line = "Zelmora - Error: the template " + std::string(path);
    if (!key.empty()) line += " (" + std::string(key) + ")";
    line += " cannot be read: ";
    if (!read.host_path.empty()) line += read.host_path + ": ";
    line += read.refused_kind ? std::string(platform::refusal_reason(*read.refused_kind))
                              : std::string(std::strerror(read.error));
    return line;
}

}  // namespace zelmora
