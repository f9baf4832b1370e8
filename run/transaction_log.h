#pragma once
// The report of one run: the configuration in force, a count per category,
// and for every category that is not empty the subscribers listed with their
// record number, name, level, expiry date, days left and last call.
//
// The run loop adds each classified subscriber to the report as it goes;
// compose_log turns the report into the log's lines without touching a file,
// and write_log writes them once, at the end of the run, in fake runs as
// well. A log file that cannot be created is skipped: the run's outcome does
// not depend on it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "run/calendar_date.h"
#include "run/subscriber_status.h"

namespace zelmora {

struct ClassifiedUser;

// The texts the log keeps of its subscribers, end to end in blocks that
// never move: a growing report copies nothing, and holds only a few bytes
// beyond the texts themselves.
class LogTextStore {
  public:
    // Where the texts are kept; the texts of one add() lie together.
    std::uint32_t add(std::string_view a, std::string_view b, std::string_view c);
    std::string_view view(std::uint32_t at, std::size_t length) const;

  private:
    static constexpr std::size_t block_size = 1 << 16;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = block_size;  // in the last block
};

// One subscriber as the log lists it, as the run read it. The run holds one
// for nearly every user until its end, so it is small: the name and the
// date texts lie in the report's store, and a date stored in the very form
// the log would write for its day is not kept as text at all.
struct LoggedSubscriber {
    std::uint32_t record = 0;
    std::uint32_t texts = 0;  // the name, then the stored texts, in the store
    std::int16_t security_level = 0;
    std::int16_t days_left = 0;
    std::int16_t days_since_last_call = 0;
    std::uint8_t name_length = 0;  // at most the 30 characters the log shows
    // Of the whole stored expiry field and the 8 characters of the last call
    // the log shows; as_date: made again from the day.
    std::uint8_t expiry_length = 0;
    std::uint8_t last_call_length = 0;
    bool dated = false;  // the expiry is a date, so days_left counts
    static constexpr std::uint8_t as_date = 0xFF;
};

// What the log says about the run itself.
struct LogHeader {
    CalendarDate today;
    platform::DosTime time;     // when the run started
    std::string settings_path;  // as shown_ini_path gives it
    std::int16_t pay_level = 0;
    bool and_above = false;
    std::int16_t days_warning = 0;  // in force: every_day for a configured 0
    std::string language;           // the language's name
    bool first_run = false;
    bool fake_run = false;
};

struct LogReport {
    LogHeader header;
    std::int64_t total_records = 0;
    // What the run did, action by action (or, over a day already done, what
    // that day's runs did): lines composed apart, printed before the errors.
    std::vector<std::string> actions;
    // What could not be written (bulletin files, the attachment copy, the
    // journal) and what the sysop must mend, in the order met.
    std::vector<std::string> failures;

    // Lists the user under its category; a non-subscriber is only counted.
    void add(const ClassifiedUser& user);
    const std::deque<LoggedSubscriber>& list(SubscriberCategory category) const {
        return lists_[category_index(category)];
    }
    // A listed subscriber's texts, as its line shows them: at most 9
    // characters for a date.
    class Text {
      public:
        explicit Text(std::string_view text) : length_(text.size() < 9 ? text.size() : 9) {
            text.copy(bytes_.data(), length_);
        }
        std::string_view view() const { return {bytes_.data(), length_}; }

      private:
        std::array<char, 9> bytes_{};
        std::size_t length_;
    };
    std::string_view name(const LoggedSubscriber& user) const;
    Text expiry(const LoggedSubscriber& user) const;
    Text last_call(const LoggedSubscriber& user) const;

  private:
    // Lists that grow in blocks, so that the last of a quarter of a million
    // entries costs what the first did.
    std::array<std::deque<LoggedSubscriber>, subscriber_category_count> lists_;
    LogTextStore texts_;
    // The day the dates not kept as text count from: today, as the first
    // subscriber was added.
    std::int32_t base_day_ = 0;
    bool based_ = false;
};

// The log's lines, without their line ends, one by one to `line`: the run
// writes them as they are made, so the whole log is never held.
void compose_log(const LogReport& report, const std::function<void(std::string_view)>& line);
// The same, as a list.
std::vector<std::string> compose_log(const LogReport& report);

// Writes the log's lines (each ended by CR LF) to the file at `path`,
// showing a "Generating log file" box with a spinner meanwhile at a
// terminal. A file that cannot be created or written is reported to the
// sysop (with the host path and the reason), and the answer is false.
bool write_log(const std::string& path, const LogReport& report);

// The log's file name for a configuration path: the file-name part cut to 12
// characters and at its last '.', then ".log".
std::string log_file_name(const std::string& ini_path);

// How the log names the configuration file: a DOS path upper-cased; a host
// path in DOS form where the drive map covers it, else as written.
std::string shown_ini_path(const std::string& ini_path);

}  // namespace zelmora
