#include "run/logon_bulletins.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "bbs/shared_file.h"
#include "config/settings.h"
#include "platform/binary_file.h"
#include "platform/dos_path.h"
#include "platform/file_kind.h"
#include "platform/printable_text.h"
#include "platform/text_append.h"
#include "platform/text_file.h"
#include "run/after_screen_report.h"
#include "run/reminder_texts.h"
#include "run/run_recorder.h"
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
// FIFO) says so; any other failure gives where on the host and the system's
// reason. The reason is returned for the run's journal.
std::string report_failure(RunState& run, const char* what, const std::string& path,
                           std::optional<platform::FileKind> refused_kind, int error) {
    std::string line = std::string("Unable to ") + what + " bulletin output file: " + path;
    std::string reason;
    if (refused_kind) {
        reason = std::string(platform::refusal_reason(*refused_kind));
        line += " (" + reason + ")";
    } else {
        reason = std::strerror(error != 0 ? error : EIO);
        line += " (" + platform::resolve_path(path).host + "): " + reason;
    }
    run.note_bulletin_failure(line);
    // Headless, where cron mails it to the sysop; at the screen, once the
    // screen is gone, besides the transaction log.
    report_after_screen(stderr, platform::printable_text(line));
    return reason;
}

// Asks the journal whether the bulletin is to be written now, first cutting
// back what a stopped run of today left of it: its begin entry says how long
// the file was before, so the text ends up there once. False when it is
// not to be written.
bool journal_allows(RunState& run, const ActionKey& key, const std::string& path,
                    const platform::AppendTarget& target) {
    RunRecorder* recorder = run.recorder();
    if (recorder == nullptr) return !run.fake_run();
    std::int64_t length = target.length();
    if (run.fake_run()) {
        (void)recorder->before(key, length);  // only so the log can say it was done
        return false;
    }
    if (const auto begun = recorder->interrupted(key);
        begun && begun->file_length && length > *begun->file_length) {
        platform::BinaryFile file;
        if (file.open(path, "r+b") && file.truncate(*begun->file_length))
            length = *begun->file_length;
    }
    return recorder->before(key, length);
}

void write_variant(RunState& run, const Variant& variant) {
    const std::vector<std::string>& lines = run.template_lines(variant.kind);
    if (lines.empty()) return;
    const Settings& settings = run.settings();
    const std::string name =
        std::to_string(run.current_record()) + "." +
        bulletin_extension(std::string(variant.extension), run.options().language);
    const std::string path = join_path(settings.display_dir(), name);
    const ActionKey key{run.current_record(), ActionKind::bulletin, path};
    // Resolved once for the journal's look at its length and the append.
    const platform::AppendTarget target(path);
    if (!journal_allows(run, key, path, target)) return;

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
    const platform::TextAppend appended = target.append(text);
    RunRecorder* recorder = run.recorder();
    if (appended.ok()) {
        run.note_bulletin_written();
        if (recorder != nullptr) recorder->after(DoneAction{key, {}});
        return;
    }
    const bool unopened = appended.outcome == platform::TextAppend::Outcome::unopened;
    const std::string reason = report_failure(run, unopened ? "open" : "write", path,
                                              appended.refused_kind, appended.error);
    if (recorder != nullptr) recorder->failed(key, reason);
}

void write_group(RunState& run, const std::array<Variant, 3>& variants) {
    if (run.fake_run() && run.recorder() == nullptr) return;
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
