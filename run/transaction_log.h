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
#include <string>
#include <string_view>
#include <vector>

#include "run/calendar_date.h"
#include "run/subscriber_status.h"

namespace zelmora {

struct ClassifiedUser;

// A short text kept in place: the log holds one entry for nearly every user
// until the end of the run, so an entry carries no allocation beyond the name.
template <std::size_t N>
class ShortText {
  public:
    ShortText() = default;
    explicit ShortText(std::string_view text) {
        length_ = static_cast<std::uint8_t>(text.size() < N ? text.size() : N);
        text.copy(bytes_.data(), length_);
    }
    std::string_view view() const { return {bytes_.data(), length_}; }

  private:
    std::array<char, N> bytes_{};
    std::uint8_t length_ = 0;
};

// One subscriber as the log lists it: what its line shows, as the run read it.
struct LoggedSubscriber {
    std::string name;  // at most the 30 characters the log shows
    std::uint32_t record = 0;
    std::int16_t security_level = 0;
    std::int16_t days_left = 0;
    bool dated = false;      // the expiry is a date, so days_left counts
    ShortText<9> expiry;     // the whole stored field
    ShortText<8> last_call;  // the 8 characters the log shows
};

LoggedSubscriber logged_subscriber(const ClassifiedUser& user);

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
    std::array<std::vector<LoggedSubscriber>, subscriber_category_count> lists;
    // What the run did, action by action (or, over a day already done, what
    // that day's runs did): lines composed apart, printed before the errors.
    std::vector<std::string> actions;
    // What could not be written (bulletin files, the attachment copy, the
    // journal) and what the sysop must mend, in the order met.
    std::vector<std::string> failures;

    // Lists the user under its category; a non-subscriber is only counted.
    void add(const ClassifiedUser& user);
    const std::vector<LoggedSubscriber>& list(SubscriberCategory category) const {
        return lists[category_index(category)];
    }
};

// The lines of the log, without their line ends.
std::vector<std::string> compose_log(const LogReport& report);

// Writes the lines (each ended by CR LF) to the file at `path`, showing a
// "Generating log file" box with a spinner meanwhile. A file that cannot be
// created or written is reported to the sysop (with the host path and the
// reason), and the answer is false.
bool write_log(const std::string& path, const std::vector<std::string>& lines);

// The log's file name for a configuration path: the file-name part cut to 12
// characters and at its last '.', then ".log".
std::string log_file_name(const std::string& ini_path);

// How the log names the configuration file: a DOS path upper-cased; a host
// path in DOS form where the drive map covers it, else as written.
std::string shown_ini_path(const std::string& ini_path);

}  // namespace zelmora
