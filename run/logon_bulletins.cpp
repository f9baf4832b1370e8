#include "run/logon_bulletins.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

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

// One bulletin file of a subscriber's group.
struct PlannedBulletin {
    const Variant& variant;
    std::string path;
    ActionKey key;
};

// The bulletin's length before this run's append. What a stopped run of
// today left of it is cut back first: its begin entry says how long the
// file was before, so the text ends up there once, and writing it now
// repeats nothing.
std::int64_t length_before(RunState& run, RunRecorder& recorder, const PlannedBulletin& bulletin) {
    // A fake run writes no begin entry, so the length would go nowhere; not
    // asking spares a look into DISPLAY for every bulletin it passes over.
    if (run.fake_run()) return 0;
    std::int64_t length = platform::AppendTarget(bulletin.path).length();
    const auto begun = recorder.interrupted(bulletin.key);
    if (!begun || !begun->file_length) return length;
    if (length > *begun->file_length) {
        platform::BinaryFile file;
        if (!file.open(bulletin.path, "r+b") || !file.truncate(*begun->file_length))
            return length;  // not undone: the log says it may be there twice
        length = *begun->file_length;
    }
    recorder.restored(bulletin.key);
    return length;
}

// Which of the group's files are to be written now. Their begin entries
// are synced together before the first append (see run/run_recorder.h on
// why that is safe for bulletins).
std::vector<bool> journal_allows(RunState& run, const std::vector<PlannedBulletin>& group) {
    RunRecorder* recorder = run.recorder();
    if (recorder == nullptr) return std::vector<bool>(group.size(), !run.fake_run());
    std::vector<BegunAction> begun;
    for (const PlannedBulletin& bulletin : group)
        begun.push_back(BegunAction{bulletin.key, length_before(run, *recorder, bulletin)});
    std::vector<bool> go = recorder->before_all(begun);
    // A fake run asks only so the log can say what would be done.
    if (run.fake_run()) go.assign(group.size(), false);
    return go;
}

void write_variant(RunState& run, const PlannedBulletin& bulletin) {
    const std::vector<std::string>& lines = run.template_lines(bulletin.variant.kind);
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
    // The path is resolved again right before the append, not kept from the
    // look at its length: a name created straight after its directory's
    // listing was consulted keeps that listing current, while one created
    // after the group's other files would make the next subscriber's files
    // read the whole directory again.
    const platform::TextAppend appended = platform::AppendTarget(bulletin.path).append(text);
    RunRecorder* recorder = run.recorder();
    if (appended.ok()) {
        run.note_bulletin_written();
        if (recorder != nullptr) recorder->after(DoneAction{bulletin.key, {}});
        return;
    }
    const bool unopened = appended.outcome == platform::TextAppend::Outcome::unopened;
    const std::string reason = report_failure(run, unopened ? "open" : "write", bulletin.path,
                                              appended.refused_kind, appended.error);
    if (recorder != nullptr) recorder->failed(bulletin.key, reason);
}

void write_group(RunState& run, const std::array<Variant, 3>& variants) {
    if (run.fake_run() && run.recorder() == nullptr) return;
    const Settings& settings = run.settings();
    std::vector<PlannedBulletin> group;
    for (const Variant& variant : variants) {
        if (run.template_lines(variant.kind).empty()) continue;
        const std::string name =
            std::to_string(run.current_record()) + "." +
            bulletin_extension(std::string(variant.extension), run.options().language);
        std::string path = join_path(settings.display_dir(), name);
        ActionKey key{run.current_record(), ActionKind::bulletin, path};
        group.push_back(PlannedBulletin{variant, std::move(path), std::move(key)});
    }
    if (group.empty()) return;
    const std::vector<bool> go = journal_allows(run, group);
    for (std::size_t i = 0; i < group.size(); ++i)
        if (go[i]) write_variant(run, group[i]);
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
