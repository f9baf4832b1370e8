// zel_screen_probe [--log=FILE] step...
//
// Runs its steps in order, drawing straight into the screen cells and reading
// keys through the keyboard layer, and reports what it read on screen row 25
// (and, with --log, one line per result in FILE):
//
//   table               code page 437 bytes 00h-FFh on rows 1-4 (64 a row, in
//                       07h), and the attributes 00h-FFh on rows 6-9 (64 a
//                       row, character 'A')
//   text:C:R:AA:TEXT    TEXT at 0-based column C, row R in attribute AA (hex)
//   later:C:R:AA:TEXT   the same, put off: drawn by a pending painter
//                       (set_pending_paint) when the cells are next used
//   cursor:show|hide    the cursor shape
//   at:C:R              the cursor position (1-based)
//   ready               shows "ready" and flushes the screen
//   scroll:C:R:W:H      scroll_cells_up(C, R, W, H), then shows "scrolled"
//   rows:C:R:W:H        fills that rectangle with rows of text, one a row,
//                       each unlike the others ("row NN" and letters)
//   keys:N              reads N keys with read_key; each shows as "k<n>=<code>"
//   wait:S              wait_key_timeout(S); shows "wait=<key> ms=<elapsed>
//                       cpu=<processor ms>"
//   push:K              push_key(K); shows "push=K", or "push=-1" when full
//   console:MS          one wait of the console itself, console_wait_key(MS);
//                       shows "console=<code>"
//   spin:C:R:MS         a spinner "|/-\" at C, R with period 1 under a hook for
//                       MS milliseconds, during which the main thread only
//                       sleeps; shows "spun"
//   work                a working loop: idle_release until a stop request,
//                       then exit code 1
//   fatal               fatal_error("Probe gave up")
//   nomt                set_no_time_slice_release(true)
//   pause:MS            sleeps MS milliseconds without reading keys
//
// Exit code 0 after the last step.

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/console_input.h"
#include "platform/cursor.h"
#include "platform/fatal_error.h"
#include "platform/screen_cells.h"
#include "platform/stop_request.h"
#include "platform/terminal_renderer.h"
#include "ui/keyboard.h"
#include "ui/spinner.h"
#include "ui/timer_task.h"

namespace {

using namespace zelmora;

FILE* g_log = nullptr;

void put(int column, int row, std::uint8_t ch, std::uint8_t attr) {
    *platform::cell(column, row) = {ch, attr};
}

void write_text(int column, int row, std::uint8_t attr, const std::string& text) {
    for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) < 80; ++i) {
        put(column + static_cast<int>(i), row, static_cast<std::uint8_t>(text[i]), attr);
    }
}

// Row 25 carries the latest result, padded so that an older, longer one
// leaves nothing behind.
void report(const std::string& text) {
    std::string line = text;
    line.resize(80, ' ');
    write_text(0, 24, 0x07, line);
    platform::flush_screen();
    if (g_log) {
        std::fprintf(g_log, "%s\n", text.c_str());
        std::fflush(g_log);
    }
}

std::vector<std::string> fields(const std::string& step) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t colon = step.find(':', start);
        out.push_back(step.substr(start, colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return out;
}

long cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

int run_step(const std::string& step) {
    const std::vector<std::string> f = fields(step);
    const std::string& name = f[0];
    if (name == "table") {
        for (int ch = 0; ch < 256; ++ch)
            put(ch % 64, ch / 64, static_cast<std::uint8_t>(ch), 0x07);
        for (int attr = 0; attr < 256; ++attr) {
            put(attr % 64, 5 + attr / 64, 'A', static_cast<std::uint8_t>(attr));
        }
    } else if (name == "text" && f.size() >= 5) {
        write_text(std::atoi(f[1].c_str()), std::atoi(f[2].c_str()),
                   static_cast<std::uint8_t>(std::strtol(f[3].c_str(), nullptr, 16)), f[4]);
    } else if (name == "later" && f.size() >= 5) {
        static std::vector<std::string> put_off;  // each step's fields, kept for its painter
        put_off = f;
        platform::set_pending_paint(
            [](void* fields) {
                const auto& g = *static_cast<std::vector<std::string>*>(fields);
                write_text(std::atoi(g[1].c_str()), std::atoi(g[2].c_str()),
                           static_cast<std::uint8_t>(std::strtol(g[3].c_str(), nullptr, 16)), g[4]);
            },
            &put_off);
    } else if (name == "cursor" && f.size() >= 2) {
        if (f[1] == "show") {
            platform::show_cursor();
        } else {
            platform::hide_cursor();
        }
    } else if (name == "at" && f.size() >= 3) {
        platform::set_cursor_position(std::atoi(f[1].c_str()), std::atoi(f[2].c_str()));
    } else if (name == "ready") {
        report("ready");
    } else if (name == "scroll" && f.size() >= 5) {
        platform::scroll_cells_up(std::atoi(f[1].c_str()), std::atoi(f[2].c_str()),
                                  std::atoi(f[3].c_str()), std::atoi(f[4].c_str()));
        report("scrolled");
    } else if (name == "rows" && f.size() >= 5) {
        const int column = std::atoi(f[1].c_str());
        const int row = std::atoi(f[2].c_str());
        const int width = std::atoi(f[3].c_str());
        for (int r = row; r < row + std::atoi(f[4].c_str()); ++r) {
            std::string text = "row " + std::to_string(r) + " ";
            for (int i = 0; static_cast<int>(text.size()) < width; ++i)
                text.push_back(static_cast<char>('a' + (r * 7 + i) % 26));
            write_text(column, r, 0x1E, text.substr(0, static_cast<std::size_t>(width)));
        }
    } else if (name == "keys" && f.size() >= 2) {
        const int count = std::atoi(f[1].c_str());
        for (int n = 1; n <= count; ++n) {
            const KeyCode key = read_key();
            report("k" + std::to_string(n) + "=" + std::to_string(key));
        }
    } else if (name == "wait" && f.size() >= 2) {
        const auto start = std::chrono::steady_clock::now();
        const long cpu_start = cpu_ms();
        const KeyCode key = wait_key_timeout(std::atoi(f[1].c_str()));
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        report("wait=" + std::to_string(key) + " ms=" + std::to_string(ms) +
               " cpu=" + std::to_string(cpu_ms() - cpu_start));
    } else if (name == "console" && f.size() >= 2) {
        report("console=" + std::to_string(platform::console_wait_key(std::atoi(f[1].c_str()))));
    } else if (name == "push" && f.size() >= 2) {
        const auto key = static_cast<KeyCode>(std::atoi(f[1].c_str()));
        report("push=" + std::to_string(push_key(key) ? key : -1));
    } else if (name == "spin" && f.size() >= 4) {
        platform::flush_screen();
        {
            Spinner spinner(std::atoi(f[1].c_str()), std::atoi(f[2].c_str()), "|/-\\", 1);
            TimerHook hook;
            TimerHook::add(&spinner);
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(f[3].c_str())));
        }
        report("spun");
    } else if (name == "work") {
        for (;;) {
            idle_release();
            if (platform::stop_requested()) {
                report("stopping");
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } else if (name == "fatal") {
        fatal_error("Probe gave up");
    } else if (name == "pause" && f.size() >= 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(f[1].c_str())));
    } else if (name == "nomt") {
        set_no_time_slice_release(true);
    } else {
        std::fprintf(stderr, "zel_screen_probe: unknown step %s\n", step.c_str());
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    zelmora::install_break_handler();
    int first = 1;
    if (argc > 1 && std::strncmp(argv[1], "--log=", 6) == 0) {
        g_log = std::fopen(argv[1] + 6, "w");
        first = 2;
    }
    for (int i = first; i < argc; ++i) {
        if (int code = run_step(argv[i])) return code;
    }
    return 0;
}
