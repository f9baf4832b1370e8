#pragma once
// Reading a template file into its lines, once per run.
//
// Lines are read in pieces of at most `limit` characters, as the templates
// have always been read: a longer line comes in several pieces, each a line
// of its own, and a last line without its line break is not used. A line of
// exactly `limit` characters is one line, not that line and an empty one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_kind.h"

namespace zelmora {

struct TemplateRead {
    std::vector<std::string> lines;
    int error = 0;  // errno when the file could not be opened
    // What the path is when it was refused for that (a FIFO, a device).
    std::optional<platform::FileKind> refused_kind;
    std::string host_path;  // where the path led (also on failure, when it leads anywhere)
};

TemplateRead read_template_lines(std::string_view path, std::size_t limit);

// The line that says why a template could not be read: its path as the
// configuration gives it, the configuration key, the host path and the
// system's reason.
std::string template_failure_line(std::string_view path, std::string_view key,
                                  const TemplateRead& read);

}  // namespace zelmora
