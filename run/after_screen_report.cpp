/*
 * Sends each report line straight to its stream, or queues it while the console is active;
 * print_reports_kept() later stops the console and prints the queue in the order it was filled.
 */
#include "run/after_screen_report.h"

#include <utility>
#include <vector>

#include "platform/terminal_renderer.h"

namespace zelmora {
namespace {

struct Kept {
    std::FILE* stream;
    std::string line;
};

std::vector<Kept>& kept() {
    // Built on first use, so a report made during static initialisation still finds a list.
    static std::vector<Kept> lines;
    return lines;
}

long g_reports_made = 0;

void print(std::FILE* stream, const std::string& line) {
    std::fprintf(stream, "%s\n", line.c_str());
    std::fflush(stream);
}

}  // namespace

void report_after_screen(std::FILE* stream, std::string line) {
    ++g_reports_made;
    if (platform::console_active()) {
        kept().push_back({stream, std::move(line)});
        return;
    }
    print(stream, line);
}

void print_reports_kept() {
    if (kept().empty()) return;
    platform::stop_console();
    for (const Kept& k : kept())
        print(k.stream, k.line);
    kept().clear();
}

long reports_made() {
    return g_reports_made;
}

void reset_reports_kept() {
    kept().clear();
    g_reports_made = 0;
}

}  // namespace zelmora
