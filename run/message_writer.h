#pragma once
// Composes an e-mail and posts it into one conference of the BBS's message
// base, splitting a long body into linked parts, each closed by the
// taglines and numbered " [i/N]" in its header's subject.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/message_base.h"
#include "run/calendar_date.h"

namespace zelmora {

struct Board;
class RunState;

class MessageWriter {
  public:
    // As reset() leaves it; posts into the board's message base.
    explicit MessageWriter(Board& board);

    // Body emptied, header cleared; sender the SYSDAT1 sysop, recipient
    // "All", subject "...", no attachment or taglines, conference 1,
    // private, 200 lines a part.
    void reset();

    // Names are cut to 60 characters and normalised (NAME as Name); the
    // subject is cut to 60. The attachment path is kept whole.
    void set_sender(std::string_view name);
    void set_recipient(std::string_view name);
    void set_subject(std::string_view text);
    void set_attachment(std::string_view path);
    void set_taglines(std::string_view first, std::string_view second);
    // 0 when 1 <= n <= the BBS's conference count (the conference record is
    // then read); otherwise that count, and nothing changes.
    int set_conference(int n);
    // Lines a part may hold, kept within 20..200.
    void set_line_limit(int n);
    void set_private(bool on) { private_ = on; }

    // An empty text becomes one blank; a CR is added unless it ends in one.
    void add_line(std::string_view text);
    void clear_body() { body_.clear(); }

    // Writes the body as one or more messages, under the lock of the
    // conference's MCONF.DAT record from reading its last message number to
    // appending the last part's header. A posting whose numbers or text
    // offsets would not fit the header's 32-bit fields ends the program
    // before anything is written. Then does the bookkeeping: post() is
    // post_message() and the three credits below.
    void post();

    // The numbers of the first and the last part written.
    struct Numbers {
        std::int32_t first = 0;
        std::int32_t last = 0;
    };
    // The posting alone: the attachment copied, the parts written.
    Numbers post_message();
    // The bookkeeping of a posted message, each step on its own so that a
    // run stopped between them can finish the rest without posting again:
    // the sender's count of posted messages (the sysop's when the sender is
    // no user), the recipient's mail counter in the conference, the board's
    // message counter.
    void credit_sender();
    void credit_recipient();
    void count_in_system();
    // Closes the message base's files, which stay open from the first
    // posting on; a close that reports an error ends the program with
    // "Unable to write: %s". The next posting opens them again.
    void close_files();

    // Whether the last post_message() could not copy the attachment (it
    // said so on standard error).
    bool attachment_unwritten() const { return attachment_unwritten_; }
    // What it said then, with the host path and the reason.
    const std::string& attachment_failure() const { return attachment_failure_; }
    // Whether it found no attachment to copy (it said so on standard output).
    bool attachment_missing() const { return attachment_missing_; }

    const std::string& sender() const { return sender_; }
    const std::string& recipient() const { return recipient_; }
    const std::string& subject() const { return subject_; }
    const std::string& attachment() const { return attachment_; }
    int conference() const { return conference_; }
    int line_limit() const { return line_limit_; }
    bool is_private() const { return private_; }
    const std::vector<std::string>& body() const { return body_; }
    // The last number used (after post(), the last part's).
    std::int32_t message_number() const { return message_number_; }

    static constexpr std::size_t name_limit = 60;
    static constexpr int reserved_lines = 2;

  private:
    class Posting;

    // The files of the conference posted into, opened by the first posting.
    ConferenceFiles& conference_files();

    Board& board_;
    std::string sender_;
    std::string recipient_;
    std::string subject_;
    std::string attachment_;
    std::string tagline_1_;
    std::string tagline_2_;
    int conference_ = 1;
    bool conference_flag_ = false;
    std::int32_t message_number_ = 0;
    int line_limit_ = 200;
    bool private_ = true;
    bool attachment_unwritten_ = false;
    bool attachment_missing_ = false;
    std::string attachment_failure_;
    std::vector<std::string> body_;
    MessageHeader header_;
    std::unique_ptr<ConferenceFiles> files_;
};

// The reminder of the run's current subscriber: the e-mail template
// expanded and posted with the subject "Subscription Expiry". Nothing in a
// fake run, without an e-mail template, or for a language above 1. `late`
// is the missed day a caught-up reminder was due on.
void send_reminder(RunState& run, std::optional<CalendarDate> late = {});

}  // namespace zelmora
