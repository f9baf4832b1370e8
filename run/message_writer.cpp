#include "run/message_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "bbs/data_files.h"
#include "bbs/name_hash.h"
#include "bbs/record_failure.h"
#include "bbs/system_files.h"
#include "bbs/user_base.h"
#include "bbs/user_name.h"
#include "config/settings.h"
#include "platform/clock.h"
#include "platform/fatal_error.h"
#include "platform/printable_text.h"
#include "run/after_screen_report.h"
#include "run/run_recorder.h"
#include "run/run_state.h"
#include "run/template_expander.h"
#include "ui/keyboard.h"

namespace zelmora {
namespace {

// Names and subjects longer than this do not fit the BBS's message list, so
// every part repeats them in a line of its own.
constexpr std::size_t list_width = 25;
constexpr int lowest_line_limit = 20;
constexpr int highest_line_limit = 200;
constexpr std::size_t header_text_limit = 59;

constexpr std::string_view continued_on = " \r<Continued on next message...>\r";
constexpr std::string_view continued_from = "<Continued from previous message...>\r \r";

std::string cut(std::string_view text, std::size_t limit) {
    return std::string(text.substr(0, limit));
}

std::string normalized(std::string_view name) {
    std::string out = cut(name, MessageWriter::name_limit);
    normalize_user_name(out);
    return cut(out, MessageWriter::name_limit);
}

// "MM/DD/YY HH:MM" for now.
std::string posting_time() {
    const platform::DosDateTime now = platform::dos_now();
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d", now.date.month % 100,
                  now.date.day % 100, now.date.year % 100, now.time.hour % 100,
                  now.time.minute % 100);
    return text;
}

std::string part_suffix(std::size_t part, std::size_t parts) {
    return " [" + std::to_string(part) + "/" + std::to_string(parts) + "]";
}

// How a body is laid out in parts.
struct Layout {
    bool long_recipient = false;
    bool long_sender = false;
    bool long_subject = false;
    std::vector<std::size_t> starts;  // the first body line of each part

    int header_lines() const {
        const int flags = int{long_recipient} + int{long_sender} + int{long_subject};
        return flags == 0 ? 0 : flags + 1;
    }
};

// The splitting rule: a part ends when its counted lines (the extra header
// lines, the continuation lines and the body lines) reach limit - reserved
// - 1, unless fewer than `reserved` body lines would be left for the next.
std::vector<std::size_t> split(std::size_t lines, int line_limit, int header_lines) {
    const int threshold = line_limit - MessageWriter::reserved_lines - 1;
    std::vector<std::size_t> starts{0};
    int counted = header_lines;
    for (std::size_t i = 0; i < lines; ++i) {
        ++counted;
        const std::size_t after = lines - i - 1;
        if (counted == threshold &&
            after >= static_cast<std::size_t>(MessageWriter::reserved_lines)) {
            starts.push_back(i + 1);
            counted = header_lines + 2;  // "Continued from" and its blank line
        }
    }
    return starts;
}

}  // namespace

// One message part as it goes to the file: its lines (without the NUL that
// closes them) and the subject its header carries.
struct MessagePart {
    std::string text;
    std::string subject;
};

// The parts of one post(), composed whole before anything is written, so
// that a posting the message base cannot hold is refused before its first
// byte lands.
class MessageWriter::Posting {
  public:
    Posting(const MessageWriter& writer, const Layout& layout)
        : w_(writer), layout_(layout), part_{std::string(), w_.subject_} {}

    void write(std::string_view bytes) { part_.text.append(bytes); }

    void write_header_lines() {
        if (layout_.long_recipient) write("To: " + w_.recipient_ + "\r");
        if (layout_.long_sender) write("From: " + w_.sender_ + "\r");
        if (layout_.long_subject) write("Subject: " + w_.subject_ + "\r");
        if (layout_.header_lines() > 0) write(" \r");
    }

    void set_part_subject(std::size_t part) {
        const std::string suffix = part_suffix(part, layout_.starts.size());
        part_.subject = cut(w_.subject_, header_text_limit - suffix.size()) + suffix;
    }

    void close_part() {
        write(w_.tagline_1_ + "\r");
        write(w_.tagline_2_ + "\r");
        parts_.push_back(std::move(part_));
        part_ = MessagePart{std::string(), w_.subject_};
    }

    std::vector<MessagePart> take_parts() { return std::move(parts_); }

  private:
    const MessageWriter& w_;
    const Layout& layout_;
    MessagePart part_;
    std::vector<MessagePart> parts_;
};

namespace {

// Offsets, lengths and numbers are signed 32-bit fields of the header: a
// posting that would take one past the largest is refused before it writes,
// rather than giving the BBS negative offsets or numbers.
constexpr std::int64_t largest_field = std::numeric_limits<std::int32_t>::max();

void refuse_unless_it_fits(int conference, const std::string& text_path, std::int32_t last_number,
                           std::int64_t text_end, const std::vector<MessagePart>& parts) {
    const auto count = static_cast<std::int64_t>(parts.size());
    if (last_number > largest_field - count) {
        fatal_error(
            "Unable to post: message numbers of conference %d would pass %lld (the last "
            "is %d)",
            conference, static_cast<long long>(largest_field), last_number);
    }
    std::int64_t bytes = 0;
    for (const MessagePart& part : parts)
        bytes += static_cast<std::int64_t>(part.text.size()) + 1;
    if (text_end > largest_field - bytes) {
        fatal_error(
            "Unable to post: %s holds %lld bytes, too many for another message (texts "
            "must end within 2 GiB)",
            text_path.c_str(), static_cast<long long>(text_end));
    }
}

}  // namespace

MessageWriter::MessageWriter(Board& board) : board_(board) {
    reset();
}

void MessageWriter::reset() {
    body_.clear();
    header_.clear();
    message_number_ = 0;
    set_sender(sysop_name_of_system(board_));
    set_recipient("All");
    set_subject("...");
    attachment_.clear();
    tagline_1_.clear();
    tagline_2_.clear();
    conference_ = 1;
    conference_flag_ = false;
    private_ = true;
    line_limit_ = highest_line_limit;
}

void MessageWriter::set_sender(std::string_view name) {
    sender_ = normalized(name);
}

void MessageWriter::set_recipient(std::string_view name) {
    recipient_ = normalized(name);
}

void MessageWriter::set_subject(std::string_view text) {
    subject_ = cut(text, name_limit);
}

// Kept whole: a DOS path has at most 80 characters, but a host path (or a
// DOS path through a deep drive map) may have more, and a cut one would
// name a file that is not there and report the attachment missing.
void MessageWriter::set_attachment(std::string_view path) {
    attachment_ = path;
}

void MessageWriter::set_taglines(std::string_view first, std::string_view second) {
    tagline_1_ = first;
    tagline_2_ = second;
}

int MessageWriter::set_conference(int n) {
    const int count = board_.paths.conference_count;
    if (n < 1 || n > count) return count;
    conference_ = n;
    const ConferenceRecord record = read_conference(board_, n);
    message_number_ = record.last_message_number();
    conference_flag_ = record.flag_bit0();
    return 0;
}

void MessageWriter::set_line_limit(int n) {
    line_limit_ = n < lowest_line_limit    ? lowest_line_limit
                  : n > highest_line_limit ? highest_line_limit
                                           : n;
}

void MessageWriter::add_line(std::string_view text) {
    std::string line = text.empty() ? std::string(" ") : std::string(text);
    // A NUL ends a message for the BBS: one from a template would cut the
    // reminder short and leave the rest of it as stray bytes in M%04d.TXT.
    std::replace(line.begin(), line.end(), '\0', ' ');
    if (line.back() != '\r') line += '\r';
    body_.push_back(std::move(line));
}

namespace {

// The parts and the flags for a body, with N known before anything is
// written: the suffix " [i/N]" can make a short subject too long for the
// message list, which adds a "Subject:" line to every part and so can move
// the split; the split is then made again with that line counted.
Layout plan(std::size_t lines, int line_limit, std::size_t sender, std::size_t recipient,
            std::size_t subject) {
    Layout layout;
    layout.long_sender = sender > list_width;
    layout.long_recipient = recipient > list_width;
    layout.long_subject = subject > list_width;
    layout.starts = split(lines, line_limit, layout.header_lines());
    if (layout.starts.size() > 1 && !layout.long_subject) {
        const std::size_t digits = layout.starts.size() <= 9 ? 2 : 4;
        if (subject + digits + 3 > list_width) {
            layout.long_subject = true;
            layout.starts = split(lines, line_limit, layout.header_lines());
        }
    }
    return layout;
}

}  // namespace

void MessageWriter::post() {
    post_message();
    credit_sender();
    credit_recipient();
    count_in_system();
}

void MessageWriter::credit_sender() {
    credit_sender_posting(board_, find_user_slot(board_, sender_).has_value()
                                      ? sender_
                                      : sysop_name_of_system(board_));
}

void MessageWriter::credit_recipient() {
    credit_recipient_mail(board_, recipient_, static_cast<std::int16_t>(conference_));
}

void MessageWriter::count_in_system() {
    count_posted_message(board_);
}

ConferenceFiles& MessageWriter::conference_files() {
    if (files_ && files_->conference() != conference_) close_files();
    if (!files_) files_ = std::make_unique<ConferenceFiles>(board_, conference_);
    return *files_;
}

void MessageWriter::close_files() {
    if (!files_) return;
    // Let go of first: a failed close ends the program, and the files must
    // not be closed a second time on the way out.
    const std::unique_ptr<ConferenceFiles> files = std::move(files_);
    files->close();
}

MessageWriter::Numbers MessageWriter::post_message() {
    Numbers numbers;
    attachment_unwritten_ = false;
    attachment_missing_ = false;
    const Layout layout =
        plan(body_.size(), line_limit_, sender_.size(), recipient_.size(), subject_.size());
    const bool sender_is_user = find_user_slot(board_, sender_).has_value();
    // Copied before the conference is reserved: a large file must not keep
    // the nodes waiting.
    header_.set_attachment("");
    if (!attachment_.empty()) {
        const AttachmentCopy copy = copy_attachment(board_, attachment_);
        if (copy.outcome == AttachmentCopy::Outcome::missing) {
            attachment_missing_ = true;
            report_after_screen(
                stdout, "Attachment missing (" + platform::printable_text(attachment_) + ")");
        }
        // The message still goes out, but the sysop must learn that the file
        // did not go with it (a full disk in MWORK, say).
        if (copy.outcome == AttachmentCopy::Outcome::failed) {
            attachment_unwritten_ = true;
            std::string line = "Unable to copy attachment: " + attachment_;
            if (!copy.target_host.empty()) line += " to " + copy.target_host;
            if (copy.error != 0) line += ": " + std::string(std::strerror(copy.error));
            attachment_failure_ = line;
            report_after_screen(stderr, platform::printable_text(line));
        }
        // A link (or other non-file) in MWORK under the attachment's name, or
        // a source that stopped being a file since the run began.
        if (copy.outcome == AttachmentCopy::Outcome::refused) {
            attachment_unwritten_ = true;
            attachment_failure_ =
                "Unable to copy attachment: " + attachment_ + " (" + copy.refusal + ")";
            report_after_screen(stderr, platform::printable_text(attachment_failure_));
        }
        if (copy.stored()) header_.set_attachment(copy.stored_name);
    }

    Posting posting(*this, layout);
    if (layout.starts.size() > 1) posting.set_part_subject(1);
    posting.write_header_lines();
    std::size_t part = 1;
    for (std::size_t i = 0; i < body_.size(); ++i) {
        if (part < layout.starts.size() && layout.starts[part] == i) {
            posting.write(continued_on);
            posting.close_part();
            ++part;
            posting.set_part_subject(part);
            posting.write_header_lines();
            posting.write(continued_from);
        }
        idle_release();
        posting.write(body_[i]);
    }
    posting.close_part();
    const std::vector<MessagePart> parts = posting.take_parts();

    {
        // Held until the last part's header is in, so that a node posting
        // to this conference meanwhile waits instead of taking our numbers.
        ConferenceLock reservation(conference_files());
        const ConferenceRecord record = reservation.read();
        message_number_ = std::max(record.last_message_number(), reservation.last_header_number());
        conference_flag_ = record.flag_bit0();

        const std::string text_path = message_file_path(board_, conference_, "TXT");
        SharedHandle& text = reservation.text();
        const std::int64_t text_end = text.length();
        if (text_end < 0) fatal_error("Unable to read: %s", text_path.c_str());
        refuse_unless_it_fits(conference_, text_path, message_number_, text_end, parts);
        // Only now: at the highest number the format holds, one more would
        // not fit the field (the posting was refused just above).
        numbers.first = message_number_ + 1;

        header_.set_from(sender_);
        header_.set_from_hash(sender_is_user ? name_hash(sender_) : 0);
        header_.set_to(recipient_);
        header_.set_to_hash(name_hash(recipient_));
        header_.set_flag(header_layout::private_flag, private_);
        header_.set_posted(posting_time());
        header_.set_flag(header_layout::conference_flag, conference_flag_);

        for (const MessagePart& p : parts) {
            // A text that cannot be written in full gets no header that
            // would show the BBS whatever bytes are there instead.
            const std::optional<std::int64_t> offset = append_message_text(text, p.text);
            const auto length = static_cast<std::int64_t>(p.text.size()) + 1;
            if (!offset) fatal_error("Unable to write: %s", text_path.c_str());
            // A node's append since the check above can still have moved
            // the end out of reach; the text is then left without a header.
            if (*offset > largest_field - length)
                refuse_unless_it_fits(conference_, text_path, 0, *offset, {p});
            ++message_number_;
            // Stored before the header is appended: should the append fail
            // and end the program, the conference is at most one unused
            // number ahead of its headers, never behind them, and no node
            // numbering from it takes a number already in the file.
            reservation.store_last_message_number(message_number_);
            header_.set_subject(p.subject);
            header_.set_number(message_number_);
            header_.set_text_offset(static_cast<std::int32_t>(*offset));
            header_.set_text_length(static_cast<std::int32_t>(length));
            reservation.append_header(header_);
        }
        reservation.close();
    }
    numbers.last = message_number_;
    return numbers;
}

namespace {

void compose_reminder(RunState& run, MessageWriter& writer) {
    writer.clear_body();
    const TemplateExpander expander(template_values(run));
    for (const std::string& line : run.template_lines(TemplateKind::message)) {
        writer.add_line(expander.expand(line, TemplateExpander::area_size));
    }
    writer.set_subject("Subscription Expiry");
    writer.set_recipient(run.subscriber().name);
}

void note_attachment(RunState& run, const MessageWriter& writer) {
    if (writer.attachment_unwritten()) run.note_unwritten(writer.attachment_failure());
    // Not a failure of the run, but the log must tell why no file went out.
    if (writer.attachment_missing())
        run.note_in_log("Attachment missing (" + writer.attachment() + ")");
}

// The posting and each step of its bookkeeping as an action of the journal:
// what an earlier run of today did is not done again, so a run stopped
// between the posting and the counters finishes the counters only.
void send_recorded(RunState& run, RunRecorder& recorder, std::optional<CalendarDate> late) {
    MessageWriter& writer = run.message_writer();
    const std::uint32_t n = run.current_record();
    const ActionKey mail{n, ActionKind::mail, {}};
    compose_reminder(run, writer);
    bool posted = false;
    if (recorder.before(mail)) {
        if (run.fake_run()) return;
        const MessageWriter::Numbers numbers = writer.post_message();
        run.note_email_posted();
        note_attachment(run, writer);
        recorder.after(DoneAction{mail, PostedMail{writer.conference(), numbers.first, numbers.last,
                                                   late.has_value()}},
                       late);
        posted = true;
    } else {
        posted = recorder.held(mail) != nullptr;
    }
    if (!posted || run.fake_run()) return;
    struct Step {
        const char* target;
        void (MessageWriter::*credit)();
    };
    constexpr Step steps[] = {
        {"sender", &MessageWriter::credit_sender},
        {"recipient", &MessageWriter::credit_recipient},
        {"system", &MessageWriter::count_in_system},
    };
    for (const Step& step : steps) {
        const ActionKey key{n, ActionKind::credit, step.target};
        if (!recorder.before(key)) continue;
        (writer.*step.credit)();
        recorder.after(DoneAction{key, {}});
    }
}

}  // namespace

void send_reminder(RunState& run, std::optional<CalendarDate> late) {
    const Settings& settings = run.settings();
    if (settings.message().empty() || run.options().language > 1) return;
    if (RunRecorder* recorder = run.recorder()) {
        send_recorded(run, *recorder, late);
        return;
    }
    if (run.fake_run()) return;
    MessageWriter& writer = run.message_writer();
    compose_reminder(run, writer);
    writer.post();
    run.note_email_posted();
    note_attachment(run, writer);
}

}  // namespace zelmora
