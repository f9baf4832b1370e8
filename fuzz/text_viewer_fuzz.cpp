// The setup program's text viewer on any file: it notes where every line
// starts and the colour in force there, and scrolls through the file with
// every key it answers. Whatever the bytes (long lines, CRs without LFs,
// Ctrl-Z, colour markup cut short), indexing and drawing stay inside the
// file and the screen.
//
// Input: the file's bytes; its first byte also picks the viewer's size.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "setup/text_viewer.h"
#include "ui/colour_scheme.h"
#include "ui/keyboard.h"

namespace {

namespace fs = std::filesystem;

fs::path g_dir;

void remove_dir() {
    std::error_code ignored;
    fs::remove_all(g_dir, ignored);
}

const std::string& file_path() {
    static const std::string path = [] {
        std::string pattern = (fs::temp_directory_path() / "zelmora-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        g_dir = pattern;
        std::atexit(remove_dir);
        zelmora::set_startup_colour_scheme();
        return (g_dir / "VIEW.TXT").string();
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = file_path();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const int width = size > 0 ? 3 + data[0] % 78 : 80;
    const int height = size > 1 ? 3 + data[1] % 23 : 25;
    zelmora::TextViewer viewer(width, height);
    viewer.open_file(path);
    using namespace zelmora::key;
    const int keys[] = {page_down, page_down, end, up, page_up, home, down, end, page_up, 'x'};
    for (int k : keys)
        viewer.handle_key(k);
    viewer.close_file();
    return 0;
}
