#include "run/renewal_run.h"

#include <algorithm>
#include <optional>

#include "bbs/bbs_paths.h"
#include "bbs/user_base.h"
#include "config/settings.h"
#include "platform/fatal_error.h"
#include "run/logon_bulletins.h"
#include "run/message_writer.h"
#include "run/reminder_texts.h"
#include "run/template_lines.h"
#include "run/transaction_log.h"
#include "ui/keyboard.h"

namespace zelmora {

namespace {

constexpr int message_line_limit = 140;

struct BulletinSetting {
    TemplateKind kind;
    const std::string& (Settings::*path)() const;
};

constexpr BulletinSetting bulletin_settings[] = {
    {TemplateKind::logon_ansi, &Settings::logon_ansi},
    {TemplateKind::logon_bbs, &Settings::logon_bbs},
    {TemplateKind::logon_rip, &Settings::logon_rip},
    {TemplateKind::expired_ansi, &Settings::expired_ansi},
    {TemplateKind::expired_bbs, &Settings::expired_bbs},
    {TemplateKind::expired_rip, &Settings::expired_rip},
};

// The configuration key each template comes from, for the reports.
std::string_view template_setting_key(TemplateKind kind) {
    switch (kind) {
        case TemplateKind::logon_ansi:
            return "Logon Ansi";
        case TemplateKind::logon_bbs:
            return "Logon Bbs";
        case TemplateKind::logon_rip:
            return "Logon Rip";
        case TemplateKind::expired_ansi:
            return "Expired Ansi";
        case TemplateKind::expired_bbs:
            return "Expired Bbs";
        case TemplateKind::expired_rip:
            return "Expired Rip";
        case TemplateKind::message:
            return "Message";
    }
    return {};
}

}  // namespace

RenewalRun::RenewalRun(Settings& settings)
    : settings_(settings), message_writer_(std::make_unique<MessageWriter>()) {
    user_count_ = static_cast<std::int32_t>(zelmora::user_count());
    // One instant for both, so a run just after midnight is not dated a day
    // before its time.
    const platform::DosDateTime now = platform::dos_now();
    today_.set_from_dos_date(now.date);
    start_time_ = now.time;
    today_day_number_ = today_.day_number();

    if (!settings_.message().empty()) {
        // An empty or short MCONF.DAT counts no conference at all, and the
        // writer's "0 = fine, else the count" would then read as fine.
        const int conference = settings_.conference();
        if (conference < 1 || conference > bbs_paths().conference_count ||
            message_writer_->set_conference(conference) != 0)
            init_error_ = init_error::invalid_conference;
        load_template(TemplateKind::message, settings_.message(),
                      init_error::message_template_unreadable);
        message_writer_->set_line_limit(message_line_limit);
        message_writer_->set_sender(settings_.sysop_name());
        message_writer_->set_attachment(settings_.attachment());
        message_writer_->set_private(true);
        message_writer_->set_taglines(first_tagline, second_tagline);
    }

    if (!settings_.language_name()) init_error_ = init_error::invalid_language;

    for (const BulletinSetting& bulletin : bulletin_settings) {
        const std::string& path = (settings_.*bulletin.path)();
        if (path.empty()) continue;
        load_template(bulletin.kind, path, init_error::bulletin_template_unreadable);
        append_bulletin_trailer(templates_[static_cast<std::size_t>(bulletin.kind)]);
    }

    log_ = std::make_unique<TransactionLog>(*this);
}

RenewalRun::~RenewalRun() {
    remove_window();
}

void RenewalRun::load_template(TemplateKind kind, const std::string& path, int error_code) {
    TemplateRead read = read_template_lines(path, template_line_limit);
    if (read.error != 0) {
        init_error_ = static_cast<std::int16_t>(error_code);
        // The box shows the path as configured; the cause follows it.
        platform::set_fatal_error_cause(
            template_failure_line(path, template_setting_key(kind), read));
        fatal_error("%s", path.c_str());
    }
    templates_[static_cast<std::size_t>(kind)] = std::move(read.lines);
}

std::uint16_t RenewalRun::bump_counter(SubscriberStatus status) {
    std::uint16_t& count = counters_[status_index(status)];
    count = static_cast<std::uint16_t>(count + 1);
    return count;
}

void RenewalRun::note_bulletin_failure(std::string_view line) {
    note_in_log(line);
    something_unwritten_ = true;
}

void RenewalRun::note_in_log(std::string_view line) {
    if (std::find(bulletin_failures_.begin(), bulletin_failures_.end(), line) ==
        bulletin_failures_.end()) {
        bulletin_failures_.emplace_back(line);
    }
}

void RenewalRun::note_unwritten(std::string_view line) {
    something_unwritten_ = true;
    note_bulletin_failure(line);
}

void RenewalRun::remove_window() {
    if (window_.is_visible()) window_.hide();
}

}  // namespace zelmora
