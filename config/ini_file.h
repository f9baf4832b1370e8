#pragma once
// An INI file held in memory for editing: an ordered list of sections, each
// an ordered list of lines kept with their text as read. Comments, blank
// lines and lines the engine does not understand survive a rewrite, and only
// a line whose value is changed is rebuilt, so a file the sysop keeps by hand
// comes back as he wrote it.
//
// Section 0 is the global section: the lines before the first header. Its
// header "[Global]" exists only in memory; a "[GLOBAL]" header in the file is
// merged into it and therefore not written back. A later header that matches
// an earlier section (see IniSection::matches) is merged into that section.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/ini_section.h"

namespace zelmora {

class IniFile {
  public:
    // An engine without a file: the global section alone, and no path.
    IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;
    IniFile(IniFile&&) = default;
    IniFile& operator=(IniFile&&) = default;

    // Reads the file at a DOS or host path. False when it cannot be opened
    // for reading; either way the global section exists and the path is
    // kept, so that keys can be set and the file created by save().
    [[nodiscard]] bool load(std::string_view path);

    // Makes the first section whose name matches current; true then. When
    // none matches, appends an empty section "[" + name + "]" (so that a
    // later save writes it and a second call selects it), keeps the current
    // section and answers false.
    bool select_section(std::string_view name);

    // The value of `key` in the current section; nothing when the key is
    // missing.
    std::optional<std::string> value(std::string_view key) const;

    // Sets `key` in the current section; an empty value removes it.
    void set_value(std::string_view key, std::string_view value);

    // Removes the first line with that key from the current section.
    void remove_key(std::string_view key);

    // Writes every section back as a DOS text file. False when the file
    // cannot be written, and then the file on disk is as it was.
    [[nodiscard]] bool save() const;

    // The in-memory core, without any file: replaces the contents with the
    // lines of a DOS text (lines end at LF, a CR before it dropped, the text
    // ends at a Ctrl-Z), and composes the text save() writes. A UTF-8
    // byte-order mark that an editor put in front of the text is no part of
    // the first line, and is written back in front of it.
    void parse(std::string_view text);
    std::string compose() const;

    const std::string& path() const { return path_; }
    std::size_t current_section() const { return current_; }
    const std::vector<IniSection>& sections() const { return sections_; }

  private:
    void reset_to_global();
    void take_lines(std::vector<std::string> lines);
    void add_line(std::string text);
    std::optional<std::size_t> find_section(std::string_view name) const;

    std::string path_;
    std::vector<IniSection> sections_;
    std::size_t current_ = 0;
    bool byte_order_mark_ = false;
};

}  // namespace zelmora
