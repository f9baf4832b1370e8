// zelmora-makebbs: writes the demo board into a directory that stands for
// drive C:, and tells the sysop how to point Zelmora at it.

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "tools/bbs_generator.h"
#include "tools/civil_day.h"
#include "tools/demo_bbs.h"

namespace fs = std::filesystem;
using namespace zelmora::bbsgen;

namespace {

// Left in every directory this tool writes, so that writing the demo again
// is allowed there and nowhere else: a mistyped directory must never cost a
// sysop the files of a real board.
constexpr const char* marker_name = ".zelmora-demo";

void usage(std::FILE* to) {
    std::fputs(
        "Usage: zelmora-makebbs [--today YYYY-MM-DD] DIRECTORY\n"
        "Writes a demo BBS into DIRECTORY, which stands for drive C:. DIRECTORY must be\n"
        "new, empty, or a demo BBS written before.\n",
        to);
}

// The bounds keep the year within two centuries; on failure the caller's date stays as it was.
bool parse_day(const char* text, Ymd& out) {
    return parse_iso_day(text, 1900, 2099, out);
}

}  // namespace

// Exits with 0 after success or --help, 1 when the directory is refused or writing fails, and 2
// for a wrong command line.
int main(int argc, char** argv) {
    Ymd today = local_today();
    const char* directory = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            usage(stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--today") == 0) {
            // The bounds test has to come first, since parse_day must not be handed the null
            // pointer that ends argv.
            if (i + 1 >= argc || !parse_day(argv[i + 1], today)) {
                std::fprintf(stderr, "zelmora-makebbs: --today needs a date as YYYY-MM-DD\n");
                return 2;
            }
            // Steps over the date, which would otherwise be taken for the directory on the next
            // pass.
            ++i;
        } else if (argv[i][0] == '-' || directory != nullptr) {
            std::fprintf(stderr, "zelmora-makebbs: unexpected argument: %s\n", argv[i]);
            usage(stderr);
            return 2;
        } else {
            directory = argv[i];
        }
    }
    if (directory == nullptr) {
        usage(stderr);
        return 2;
    }

    const fs::path root(directory);
    std::error_code ec;
    // These checks run outside the try block below, so they use the overloads that report through
    // ec instead of throwing. A root that does not exist skips them all, because write_bbs creates
    // it.
    if (fs::exists(root, ec)) {
        if (!fs::is_directory(root, ec)) {
            std::fprintf(stderr, "zelmora-makebbs: %s is not a directory\n", directory);
            return 1;
        }
        // An empty directory passes without a marker; one with content passes only if the marker
        // is there. Both tests must precede write_bbs, which replaces files of the same names.
        if (!fs::is_empty(root, ec) && !fs::exists(root / marker_name, ec)) {
            std::fprintf(stderr,
                         "zelmora-makebbs: %s is not empty and holds no demo BBS; nothing was "
                         "written. Choose a new or empty directory.\n",
                         directory);
            return 1;
        }
    }

    try {
        const GeneratedBbs bbs = write_bbs(demo_description(today), root);
        // Written after write_bbs has returned, so a new directory gets its marker only once the
        // whole board is in place.
        std::ofstream(bbs.root / marker_name) << "written by zelmora-makebbs\n";
        std::printf("Demo BBS written to %s (drive C:), dates relative to %s.\n", bbs.root.c_str(),
                    bbs_date_text(today).c_str());
        std::printf("ZELMORA_DRIVES=%s\n", bbs.drives.c_str());
        std::printf("BBS main path:      %s\n", bbs.main_path.c_str());
        std::printf("Node directory:     %s\n", bbs.node_path.c_str());
        std::printf("Configuration file: %s\n", bbs.ini_path.c_str());
        // The single quotes keep a POSIX shell from treating the backslashes of the DOS paths as
        // escapes when the line is pasted.
        std::printf("Run it with:\n  ZELMORA_DRIVES='%s' zelmora '%s'\n", bbs.drives.c_str(),
                    bbs.ini_path.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zelmora-makebbs: %s\n", e.what());
        return 1;
    }
    return 0;
}
