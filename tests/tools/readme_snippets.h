#pragma once
// The code a Markdown page shows a reader, taken out of the page itself:
// every code block (indented or fenced) whole, and every `inline` span, so
// that a test can run what the README tells a sysop to type.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::test {

struct Snippet {
    enum class Kind { block, inline_span };
    Kind kind = Kind::block;
    // A block's lines without their indentation, joined by "\n"; a span's
    // text with each run of white space (a line break among them) as one
    // blank.
    std::string text;
    int line = 0;  // 1-based line of the page where it starts
};

namespace readme_detail {

inline std::vector<std::string_view> split_lines(std::string_view page) {
    std::vector<std::string_view> lines;
    while (!page.empty()) {
        const std::size_t end = page.find('\n');
        lines.push_back(page.substr(0, end));
        if (end == std::string_view::npos) break;
        page.remove_prefix(end + 1);
    }
    return lines;
}

inline bool blank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

inline bool indented_code(std::string_view line) {
    return line.starts_with("    ") || line.starts_with('\t');
}

inline std::string_view strip_indent(std::string_view line) {
    if (line.starts_with('\t')) return line.substr(1);
    return line.substr(4);
}

inline bool fence(std::string_view line) {
    const std::size_t start = line.find_first_not_of(' ');
    return start != std::string_view::npos && start < 4 &&
           (line.substr(start).starts_with("```") || line.substr(start).starts_with("~~~"));
}

inline std::string collapse_spaces(std::string_view text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = true;
            continue;
        }
        if (space && !out.empty()) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// The spans of one paragraph of prose: a run of n backticks opens a span
// that the next run of exactly n backticks closes.
inline void spans_of(std::string_view prose, int first_line, std::vector<Snippet>& out) {
    std::size_t i = 0;
    while (i < prose.size()) {
        if (prose[i] != '`') {
            ++i;
            continue;
        }
        std::size_t n = 0;
        while (i + n < prose.size() && prose[i + n] == '`')
            ++n;
        const std::size_t open_end = i + n;
        std::size_t j = open_end;
        std::size_t close = std::string_view::npos;
        while (j < prose.size()) {
            if (prose[j] != '`') {
                ++j;
                continue;
            }
            std::size_t m = 0;
            while (j + m < prose.size() && prose[j + m] == '`')
                ++m;
            if (m == n) {
                close = j;
                break;
            }
            j += m;
        }
        if (close == std::string_view::npos) {
            i = open_end;  // a lone run of backticks is text
            continue;
        }
        int line = first_line;
        for (std::size_t k = 0; k < i; ++k)
            if (prose[k] == '\n') ++line;
        out.push_back({Snippet::Kind::inline_span,
                       collapse_spaces(prose.substr(open_end, close - open_end)), line});
        i = close + n;
    }
}

}  // namespace readme_detail

// The snippets in page order.
inline std::vector<Snippet> readme_snippets(std::string_view page) {
    using namespace readme_detail;
    const std::vector<std::string_view> lines = split_lines(page);
    std::vector<Snippet> out;
    std::string prose;
    int prose_line = 0;
    auto end_paragraph = [&] {
        if (!prose.empty()) spans_of(prose, prose_line, out);
        prose.clear();
    };
    auto add_block = [&](std::vector<std::string_view>& block, int line) {
        while (!block.empty() && blank(block.back()))
            block.pop_back();
        std::string text;
        for (std::string_view l : block) {
            if (!text.empty()) text += '\n';
            text += l;
        }
        out.push_back({Snippet::Kind::block, text, line});
        block.clear();
    };

    bool previous_blank = true;
    for (std::size_t i = 0; i < lines.size();) {
        const std::string_view line = lines[i];
        if (fence(line)) {
            end_paragraph();
            const std::size_t start = line.find_first_not_of(' ');
            const std::string_view marker = line.substr(start, 3);
            std::vector<std::string_view> block;
            std::size_t j = i + 1;
            while (j < lines.size() &&
                   !(fence(lines[j]) && lines[j].find(marker) != std::string_view::npos))
                block.push_back(lines[j++]);
            add_block(block, static_cast<int>(i) + 2);
            i = j + 1;
            previous_blank = false;
            continue;
        }
        // An indented line right after prose continues the paragraph; after
        // a blank line it starts a code block, which blank lines do not end.
        if (previous_blank && indented_code(line) && !blank(line)) {
            end_paragraph();
            std::vector<std::string_view> block;
            const int first = static_cast<int>(i) + 1;
            std::size_t j = i;
            while (j < lines.size() && (blank(lines[j]) || indented_code(lines[j]))) {
                block.push_back(blank(lines[j]) ? std::string_view{} : strip_indent(lines[j]));
                ++j;
            }
            add_block(block, first);
            i = j;
            previous_blank = true;
            continue;
        }
        if (blank(line)) {
            end_paragraph();
            previous_blank = true;
        } else {
            if (prose.empty()) prose_line = static_cast<int>(i) + 1;
            prose += line;
            prose += '\n';
            previous_blank = false;
        }
        ++i;
    }
    end_paragraph();
    return out;
}

// The words of a span as a shell splits plain words (quotes kept).
inline std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

inline bool on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::istringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate))
            return true;
    }
    return false;
}

// Whether an inline span reads as a command a reader would type, rather than
// a name, a switch, a path or a value: its first word (after any NAME=value
// settings) is one of the project's programs or a program on PATH with words
// after it, a script of the source tree, or a program in a build tree. Bare
// names (`zelmora-readmsgs`, `/opt/zelmora`) are mentions.
inline bool looks_like_command(std::string_view text, const std::filesystem::path& source_dir) {
    std::vector<std::string> words = words_of(text);
    std::size_t first = 0;
    auto assignment = [](const std::string& w) {
        const std::size_t eq = w.find('=');
        if (eq == std::string::npos || eq == 0) return false;
        for (std::size_t i = 0; i < eq; ++i) {
            const char c = w[i];
            if (!(std::isupper(static_cast<unsigned char>(c)) || c == '_' ||
                  (i > 0 && std::isdigit(static_cast<unsigned char>(c)))))
                return false;
        }
        return true;
    };
    while (first < words.size() && assignment(words[first]))
        ++first;
    if (first == words.size()) return first > 0;  // settings alone, to export
    const std::string& w = words[first];
    const bool more = first + 1 < words.size();
    const std::string base = std::filesystem::path(w).filename().string();
    const bool ours = base == "zelmora" || base.starts_with("zelmora-");
    if (w.find('/') == std::string::npos) {
        static const char* const builtins[] = {"cd", "export", "source", ".", "exec"};
        for (const char* b : builtins)
            if (w == b) return more;
        return more && (ours || on_path(w));
    }
    if (w.starts_with('/')) return more && (ours || ::access(w.c_str(), X_OK) == 0);
    if (w.ends_with('/')) return false;
    // A build tree's program: build/<tree>/<folder>/<program>, no extension.
    if (w.starts_with("build/")) {
        return std::count(w.begin(), w.end(), '/') >= 3 && base.find('.') == std::string::npos;
    }
    const std::filesystem::path script = source_dir / w;
    return std::filesystem::is_regular_file(script) &&
           (w.ends_with(".sh") || ::access(script.c_str(), X_OK) == 0);
}

}  // namespace zelmora::test
