#pragma once
// The conditions of the board that would stop a run part-way, checked
// before anything is written: a run that cannot finish writes nothing.

#include <optional>
#include <string>

namespace zelmora {

struct PreflightNeeds {
    std::string display_dir;  // where bulletins go; empty when none is configured
    std::string mwork_dir;    // where e-mails go; empty when no e-mail is configured
    std::string home_dir;     // the log and the run journal
};

// The first directory this user cannot write in, as the message that says
// so (its path as configured, the host path, the system's reason); nothing
// when all can be written.
std::optional<std::string> preflight_failure(const PreflightNeeds& needs);

}  // namespace zelmora
