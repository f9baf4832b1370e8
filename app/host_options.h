#pragma once
// The long options every Linux program is expected to answer, looked at
// before the DOS-style switches so that those stay exactly as the BBS's
// batch files know them.

#include <cstdio>
#include <optional>

#include "zelmora/version.h"

namespace zelmora {

// The line --version prints, ended by a newline.
inline constexpr const char* version_line = "Zelmora " ZELMORA_VERSION "\n";

// Answers --help (the usage text, as -? prints it, then what this host
// adds), --version and --check (the configuration check, with the
// DOS-style arguments beside it). The first of them among the arguments
// decides; the result is the exit code: 0 for --help and --version, as on
// the host. Nothing when none is given.
std::optional<int> answer_host_option(int argc, const char* const* argv, std::FILE* out = stdout);

}  // namespace zelmora
