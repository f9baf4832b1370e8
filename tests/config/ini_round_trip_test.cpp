// Real INI files shipped by the host's packages, loaded and saved: a save
// may only drop global headers, merge repeated sections and end every line
// in CR LF.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "config/ini_file.h"
#include "tests/support/file_io.h"
#include "tests/support/scratch_dir.h"

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::ScratchDir;
using test::write_file;

// The lines of a file as a DOS text reader sees them.
std::vector<std::string> text_lines(std::string text) {
    text = text.substr(0, text.find('\x1a'));
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? end : end - pos);
        if (end != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        pos = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

bool looks_like_header(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] == '[' &&
           line.find(']', first) != std::string::npos;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The name between the brackets, blanks trimmed.
std::string header_name(const std::string& line) {
    const std::size_t open = line.find('[');
    const std::size_t close = line.find(']', open);
    std::string name = line.substr(open + 1, close - open - 1);
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t") + 1);
    return lower(name);
}

// True when no header of the file continues an earlier section or the
// global one, so that a save must give back the very lines that were read.
bool has_no_merging_header(const std::vector<std::string>& lines) {
    std::vector<std::string> names{"global"};
    for (const std::string& line : lines) {
        if (!looks_like_header(line)) continue;
        const std::string name = header_name(line);
        if (name.empty() || name.find(';') != std::string::npos) return false;
        for (const std::string& earlier : names)
            if (name.compare(0, earlier.size(), earlier) == 0) return false;
        names.push_back(name);
    }
    return true;
}

std::vector<fs::path> packaged_ini_files() {
    std::vector<fs::path> found;
    for (const char* root : {"/etc", "/usr/share"}) {
        std::error_code ec;
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied,
                                            ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const fs::path& p = it->path();
            const std::string ext = p.extension().string();
            if (ext != ".ini" && ext != ".conf") continue;
            std::error_code e2;
            if (!it->is_regular_file(e2) || it->file_size(e2) > (1u << 20)) continue;
            const std::vector<std::string> lines = text_lines(read_file(p));
            // INI form: a section header and at least one key line.
            const bool header = std::any_of(lines.begin(), lines.end(), looks_like_header);
            const bool key = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
                return !looks_like_header(l) && l.find('=') != std::string::npos;
            });
            if (header && key) found.push_back(p);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string dos_text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

TEST(IniRoundTrip, PackagedFilesComeBackAsTheyWere) {
    const std::vector<fs::path> files = packaged_ini_files();
    if (files.empty()) GTEST_SKIP() << "no INI files on this machine";
    ScratchDir dir;
    int exact = 0;
    for (const fs::path& original : files) {
        SCOPED_TRACE(original.string());
        const std::string copy = dir / "COPY.INI";
        const std::string bytes = read_file(original);
        write_file(copy, bytes);
        IniFile ini;
        ASSERT_TRUE(ini.load(copy));
        ASSERT_TRUE(ini.save());
        const std::string saved = read_file(copy);
        const std::vector<std::string> before = text_lines(bytes);
        const std::vector<std::string> after = text_lines(saved);

        // Every line ends in CR LF.
        EXPECT_EQ(saved, dos_text(after));
        if (has_no_merging_header(before)) {
            EXPECT_EQ(saved, dos_text(before));
            ++exact;
        } else {
            // Only header lines go, and the other lines are all there.
            std::vector<std::string> kept = before, got = after;
            std::sort(kept.begin(), kept.end());
            std::sort(got.begin(), got.end());
            std::vector<std::string> dropped;
            std::set_difference(kept.begin(), kept.end(), got.begin(), got.end(),
                                std::back_inserter(dropped));
            for (const std::string& line : dropped)
                EXPECT_TRUE(looks_like_header(line)) << line;
            EXPECT_TRUE(std::includes(kept.begin(), kept.end(), got.begin(), got.end()));
        }
        // What was saved is a fixed point: loading and saving it again
        // changes no byte.
        IniFile again;
        ASSERT_TRUE(again.load(copy));
        ASSERT_TRUE(again.save());
        EXPECT_EQ(read_file(copy), saved);
    }
    RecordProperty("exact_files", exact);
}

TEST(IniRoundTrip, ChangedKeyInAPackagedFileIsTheOnlyDifference) {
    // systemd's configuration files keep their settings as comments under
    // one header, which makes them a good hand-written sample.
    const fs::path original = "/etc/systemd/journald.conf";
    if (!fs::exists(original)) GTEST_SKIP() << original << " is not installed";
    ScratchDir dir;
    const std::string copy = dir / "JOURNALD.INI";
    const std::string bytes = read_file(original);
    write_file(copy, bytes);
    IniFile ini;
    ASSERT_TRUE(ini.load(copy));
    ASSERT_TRUE(ini.select_section("Journal"));
    EXPECT_EQ(ini.current_section(), 1u);
    ini.set_value("Storage", "volatile");
    ASSERT_TRUE(ini.save());
    std::vector<std::string> expected = text_lines(bytes);
    // The new key takes the first blank line of [Journal], if it has one,
    // and a blank line then ends the file.
    const auto header = std::find(expected.begin(), expected.end(), "[Journal]");
    ASSERT_NE(header, expected.end());
    const auto blank = std::find(header, expected.end(), "");
    if (blank != expected.end()) {
        *blank = "Storage = volatile";
        expected.push_back("");
    } else {
        expected.push_back("Storage = volatile");
    }
    EXPECT_EQ(read_file(copy), dos_text(expected));
}

}  // namespace
}  // namespace zelmora
