/*
 * Builds the closing line of a run by passing each count through one helper that picks the
 * singular or plural.
 */
#include "run/run_summary.h"

namespace zelmora {

namespace {

std::string counted(std::int64_t count, const char* thing) {
    std::string out = std::to_string(count) + " " + thing;
    // Anything but 1 takes the s, so 0 gives "0 errors".
    if (count != 1) out += 's';
    return out;
}

}  // namespace

std::string run_summary_line(const RunFigures& figures) {
    return "Zelmora: " + counted(figures.users, "user") + ", " + counted(figures.emails, "e-mail") +
           ", " + counted(figures.bulletin_files, "bulletin file") + ", " +
           counted(figures.errors, "error") + "; log " + figures.log_path;
}

}  // namespace zelmora
