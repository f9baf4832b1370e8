#include "app/host_options.h"

#include <cstring>

#include "app/usage.h"

namespace zelmora {

std::optional<int> answer_host_option(int argc, const char* const* argv, std::FILE* out) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            show_usage(out);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            (void)std::fputs(version_line, out);
            (void)std::fflush(out);
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace zelmora
