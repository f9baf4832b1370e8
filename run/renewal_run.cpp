#include "run/renewal_run.h"

#include <algorithm>
#include <optional>

#include "bbs/message_base.h"
#include "bbs/user_base.h"
#include "config/settings.h"
#include "platform/fatal_error.h"
#include "platform/text_file.h"
#include "run/logon_bulletins.h"
#include "run/message_writer.h"
#include "run/reminder_texts.h"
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

}  // namespace

RenewalRun::RenewalRun(Settings& settings)
    : settings_(settings), message_writer_(std::make_unique<MessageWriter>()) {
    user_count_ = static_cast<std::int32_t>(zelmora::user_count());
    today_.set_to_today();
    today_day_number_ = today_.day_number();

    if (!settings_.message().empty()) {
        if (message_writer_->set_conference(settings_.conference()) != 0)
            init_error_ = init_error::invalid_conference;
        load_template(TemplateKind::message, settings_.message(),
                      init_error::message_template_unreadable);
        message_writer_->set_line_limit(message_line_limit);
        message_writer_->set_sender(settings_.sysop_name());
        // Refused before anything is written: a FIFO would hold the first
        // posting for ever, and a name such as USERS.DAT would send the
        // BBS's own file to every reminded caller.
        if (!settings_.attachment().empty()) {
            if (const auto refusal = attachment_refusal(settings_.attachment())) {
                fatal_error("Attachment refused: %s (%s)", settings_.attachment().c_str(),
                            refusal->c_str());
            }
        }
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
    platform::TextFile file;
    if (!file.open(path, platform::TextFile::Mode::read)) {
        init_error_ = static_cast<std::int16_t>(error_code);
        // A FIFO or a device would have held the run at the open for ever;
        // it is refused at once, and the sysop told what the path is.
        if (const auto kind = file.refused_kind()) {
            fatal_error("%s (%s)", path.c_str(),
                        std::string(platform::refusal_reason(*kind)).c_str());
        }
        fatal_error("%s", path.c_str());
    }
    auto& lines = templates_[static_cast<std::size_t>(kind)];
    // A piece that met the end of the file is not used: a last line without
    // its line break is left out, as the templates have always been read.
    for (;;) {
        std::optional<platform::TextLine> line = file.read_line(template_line_limit);
        if (!line || file.at_end()) break;
        lines.push_back(std::move(line->text));
    }
}

std::uint16_t RenewalRun::bump_counter(SubscriberStatus status) {
    std::uint16_t& count = counters_[status_index(status)];
    count = static_cast<std::uint16_t>(count + 1);
    return count;
}

void RenewalRun::note_bulletin_failure(std::string_view line) {
    if (std::find(bulletin_failures_.begin(), bulletin_failures_.end(), line) ==
        bulletin_failures_.end()) {
        bulletin_failures_.emplace_back(line);
    }
}

void RenewalRun::remove_window() {
    if (window_.is_visible()) window_.hide();
}

}  // namespace zelmora
