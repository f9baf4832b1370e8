#include "run/logon_bulletins.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

#include "bbs/shared_file.h"
#include "config/settings.h"
#include "platform/file_kind.h"
#include "platform/printable_text.h"
#include "platform/text_append.h"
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
// could not be opened. A path refused for what it is (a symbolic link, a
// FIFO) says so.
void report_failure(RunState& run, const char* what, const std::string& path,
                    std::optional<platform::FileKind> refused_kind) {
    std::string line = std::string("Unable to ") + what + " bulletin output file: " + path;
    if (refused_kind) line += " (" + std::string(platform::refusal_reason(*refused_kind)) + ")";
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

    // The whole text is made before the file is touched, and goes in with
    // one write: a run killed meanwhile leaves the file as it was, never
    // an empty or a cut bulletin for the caller to see.
    const TemplateExpander expander(template_values(run));
    std::string text;
    for (const std::string& line : lines) {
        text += platform::disk_text(expander.expand(line, TemplateExpander::area_size));
        text += "\r\n";
        idle_release();
    }
    // Appended, never truncated: the BBS removes a bulletin once shown, and
    // until then a second reminder goes below the first.
    const platform::TextAppend appended = platform::append_whole_text(path, text);
    if (appended.outcome == platform::TextAppend::Outcome::unopened) {
        report_failure(run, "open", path, appended.refused_kind);
    } else if (appended.outcome == platform::TextAppend::Outcome::unwritten) {
        report_failure(run, "write", path, std::nullopt);
    }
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
