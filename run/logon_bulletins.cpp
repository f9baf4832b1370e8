#include "run/logon_bulletins.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "bbs/shared_file.h"
#include "config/settings.h"
#include "platform/printable_text.h"
#include "platform/text_file.h"
#include "run/after_screen_report.h"
#include "run/reminder_texts.h"
#include "run/run_state.h"
#include "run/template_expander.h"
#include "ui/keyboard.h"

namespace zelmora {
namespace {

struct Variant {
    TemplateKind kind;
    std::string_view extension;
};

constexpr std::array<Variant, 3> logon_variants = {{
    {TemplateKind::logon_ansi, "ans"},
    {TemplateKind::logon_bbs, "bbs"},
    {TemplateKind::logon_rip, "rip"},
}};

constexpr std::array<Variant, 3> expired_variants = {{
    {TemplateKind::expired_ansi, "ans"},
    {TemplateKind::expired_bbs, "bbs"},
    {TemplateKind::expired_rip, "rip"},
}};

// `what` is "open" or "write": a full disk must not read as a file that
// could not be opened.
void report_failure(RunState& run, const char* what, const std::string& path) {
    const std::string line = std::string("Unable to ") + what + " bulletin output file: " + path;
    run.note_bulletin_failure(line);
    // Headless, where cron mails it to the sysop; at the screen, once the
    // screen is gone, besides the transaction log.
    report_after_screen(stderr, platform::printable_text(line));
}

void write_variant(RunState& run, const Variant& variant) {
    const std::vector<std::string>& lines = run.template_lines(variant.kind);
    if (lines.empty()) return;
    const Settings& settings = run.settings();
    const std::string name =
        std::to_string(run.current_record()) + "." +
        bulletin_extension(std::string(variant.extension), run.options().language);
    const std::string path = join_path(settings.display_dir(), name);

    // Appended, never truncated: the BBS removes a bulletin once shown, and
    // until then a second reminder goes below the first.
    platform::TextFile file;
    if (!file.open(path, platform::TextFile::Mode::append)) {
        report_failure(run, "open", path);
        return;
    }
    const TemplateExpander expander(template_values(run));
    for (const std::string& line : lines) {
        const std::string text = expander.expand(line, TemplateExpander::area_size);
        idle_release();
        file.write_line(text);
    }
    if (!file.close()) report_failure(run, "write", path);
}

void write_group(RunState& run, const std::array<Variant, 3>& variants) {
    if (run.fake_run()) return;
    for (const Variant& variant : variants)
        write_variant(run, variant);
}

}  // namespace

void append_bulletin_trailer(std::vector<std::string>& lines) {
    for (std::string_view line : bulletin_trailer)
        lines.emplace_back(line);
}

std::string bulletin_extension(const std::string& variant, int language) {
    if (language < 2 || language > 99 || variant.empty()) return variant;
    char text[8];
    std::snprintf(text, sizeof text, "%c%02d", variant.front(), language);
    return text;
}

void write_logon_bulletins(RunState& run) {
    write_group(run, logon_variants);
}

void write_expired_bulletins(RunState& run) {
    write_group(run, expired_variants);
}

}  // namespace zelmora
