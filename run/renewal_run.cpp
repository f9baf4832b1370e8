#include "run/renewal_run.h"

#include <optional>

#include "bbs/data_files.h"
#include "bbs/message_base.h"
#include "bbs/user_base.h"
#include "config/settings.h"
#include "platform/fatal_error.h"
#include "run/logon_bulletins.h"
#include "run/message_writer.h"
#include "run/reminder_texts.h"
#include "run/template_lines.h"
#include "ui/keyboard.h"

namespace zelmora {

namespace {

constexpr int message_line_limit = 140;

struct BulletinSetting {
    TemplateKind kind;
    const std::string& (Settings::*path)() const;
    std::string_view key;  // in the configuration, for the reports
};

constexpr BulletinSetting bulletin_settings[] = {
    {TemplateKind::logon_ansi, &Settings::logon_ansi, "Logon Ansi"},
    {TemplateKind::logon_bbs, &Settings::logon_bbs, "Logon Bbs"},
    {TemplateKind::logon_rip, &Settings::logon_rip, "Logon Rip"},
    {TemplateKind::expired_ansi, &Settings::expired_ansi, "Expired Ansi"},
    {TemplateKind::expired_bbs, &Settings::expired_bbs, "Expired Bbs"},
    {TemplateKind::expired_rip, &Settings::expired_rip, "Expired Rip"},
};

// What the log says about the run, but for the language's name.
LogHeader log_header(const Settings& settings, const RunOptions& options,
                     const CalendarDate& today) {
    LogHeader header;
    header.today = today;
    header.settings_path = shown_ini_path(settings.ini().path());
    header.pay_level = settings.pay_level();
    header.and_above = settings.pay_level_or_higher() != 0;
    header.days_warning = options.days_warning;
    header.first_run = options.first_run;
    header.fake_run = options.fake_run;
    return header;
}

}  // namespace

RenewalRun::RenewalRun(Board& board, const Settings& settings, const RunOptions& options)
    : board_(board), state_(board, settings, options) {
    user_count_ = static_cast<std::int32_t>(zelmora::user_count(board));
    rules_.pay_level = settings.pay_level();
    rules_.and_above = settings.pay_level_or_higher() != 0;
    rules_.days_warning = options.days_warning;
    rules_.first_run = options.first_run;
    rules_.today_day_number = state_.today().day_number();

    if (!settings.message().empty()) {
        MessageWriter& writer = state_.message_writer();
        // An empty or short MCONF.DAT counts no conference at all, and the
        // writer's "0 = fine, else the count" would then read as fine.
        if (options.conference < 1 || options.conference > board.paths.conference_count ||
            writer.set_conference(options.conference) != 0)
            init_error_ = InitError::invalid_conference;
        load_template(TemplateKind::message, settings.message(), "Message");
        writer.set_line_limit(message_line_limit);
        writer.set_sender(settings.sysop_name());
        // Refused before anything is written: a FIFO would hold the first
        // posting for ever, and a name such as USERS.DAT would send the
        // BBS's own file to every reminded caller.
        if (!settings.attachment().empty()) {
            if (const auto refusal = attachment_refusal(settings.attachment())) {
                fatal_error("Attachment refused: %s (%s)", settings.attachment().c_str(),
                            refusal->c_str());
            }
        }
        writer.set_attachment(settings.attachment());
        writer.set_private(true);
        writer.set_taglines(first_tagline, second_tagline);
    }

    log_.header = log_header(settings, options, state_.today());
    log_.header.time = state_.start_time();
    if (const std::optional<std::string> language = settings.language_name(options.language))
        log_.header.language = *language;
    else
        init_error_ = InitError::invalid_language;

    for (const BulletinSetting& bulletin : bulletin_settings) {
        const std::string& path = (settings.*bulletin.path)();
        if (path.empty()) continue;
        load_template(bulletin.kind, path, bulletin.key);
        append_bulletin_trailer(state_.template_lines(bulletin.kind));
    }

    log_.total_records = user_count_;
    log_path_ = settings.home_dir() + log_file_name(settings.ini().path());
}

void RenewalRun::load_template(TemplateKind kind, const std::string& path, std::string_view key) {
    TemplateRead read = read_template_lines(path, template_line_limit);
    if (read.error != 0 || read.refused_kind) {
        // A FIFO or a device would have held the run at the open for ever;
        // it is refused at once, and the box says what the path is.
        if (read.refused_kind) {
            fatal_error("%s (%s)", path.c_str(),
                        std::string(platform::refusal_reason(*read.refused_kind)).c_str());
        }
        // Otherwise the box shows the path as configured, and the cause (the
        // key, the host path, the system's reason) follows it.
        platform::set_fatal_error_cause(template_failure_line(path, key, read));
        fatal_error("%s", path.c_str());
    }
    state_.template_lines(kind) = std::move(read.lines);
}

}  // namespace zelmora
