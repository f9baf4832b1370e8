#pragma once
// The one line that sums a run up for the sysop at the terminal, printed
// once the run screen is gone: what was read, what went out, what went
// wrong, and where the log is. Headless runs print nothing when all went
// well, so they never print it.

#include <cstdint>
#include <string>

namespace zelmora {

struct RunFigures {
    std::int64_t users = 0;
    long emails = 0;
    long bulletin_files = 0;
    long errors = 0;
    std::string log_path;  // as the sysop names it: DOS form where mapped
};

// "Zelmora: 36 users, 3 e-mails, 12 bulletin files, 0 errors; log
// C:\ZELMORA\ZELMORA.LOG", each count in the singular when it is 1.
std::string run_summary_line(const RunFigures& figures);

}  // namespace zelmora
