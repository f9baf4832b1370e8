/*
 * Turns the facts a failed access left in a RecordFailure into one line of text for the sysop. The
 * access code fills the struct first, with note_short_read settling why a read came back short.
 * record_failure_line then puts the host path before the sentence that reason() picks by kind, and
 * reason() reads just the fields that belong to that kind. A failed close concerns no record, so
 * it has its own line built from the errno alone.
 */
#include "bbs/record_failure.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/binary_file.h"
#include "platform/dos_path.h"
#include "platform/retry_wait.h"

namespace zelmora {

namespace {

std::string records_text(const RecordFailure& f) {
    // Appends leave first_record at 0, since their record has no number yet.
    if (f.first_record == 0) return "the end of the file";
    if (f.records <= 1) return "record " + std::to_string(f.first_record);
    // The last record is inclusive: first_record 5 with records 3 gives "records 5 to 7".
    return "records " + std::to_string(f.first_record) + " to " +
           std::to_string(f.first_record + f.records - 1);
}

const char* verb_text(RecordFailure::Verb verb) {
    switch (verb) {
        case RecordFailure::Verb::read:
            return "read";
        case RecordFailure::Verb::write:
            return "written";
        case RecordFailure::Verb::lock:
            return "locked";
    }
    return "read";
}

// The waits of `rounds` whole rounds of attempts, in words: seconds up to
// two minutes, whole minutes beyond.
std::string wait_text(int rounds) {
    std::chrono::milliseconds round{0};
    // Waits fall between attempts, so a round has one wait fewer than attempts: the last one gives
    // up without waiting.
    for (int wait = 1; wait < platform::retry_attempts; ++wait)
        round += platform::retry_delay(wait, platform::retry_interval());
    // Adding 500 rounds to the nearest second: 1499 ms gives 1, 1500 ms gives 2.
    const long long seconds = (round.count() * rounds + 500) / 1000;
    if (seconds < 120) return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
    // Rounds to the nearest minute: 149 seconds gives 2, 150 gives 3. At least 120 seconds get
    // here, so the plural always fits.
    return "about " + std::to_string((seconds + 30) / 60) + " minutes";
}

std::string reason(const RecordFailure& f) {
    switch (f.kind) {
        case RecordFailure::Kind::held:
            return "a node or another program kept " + records_text(f) + " locked through " +
                   std::to_string(f.lock_rounds * platform::retry_attempts) + " attempts over " +
                   wait_text(f.lock_rounds);
        case RecordFailure::Kind::lock_failed:
        case RecordFailure::Kind::io_failed: {
            // A refused lock leaves verb at the read or write it was meant for, so the kind
            // decides here.
            const RecordFailure::Verb verb =
                f.kind == RecordFailure::Kind::lock_failed ? RecordFailure::Verb::lock : f.verb;
            std::string text = records_text(f) + " cannot be " + verb_text(verb) + ": ";
            if (verb == RecordFailure::Verb::write && f.written > 0 && f.written < f.wanted) {
                text += "only " + std::to_string(f.written) + " of " + std::to_string(f.wanted) +
                        " bytes were written: ";
            }
            // An errno of 0 would read as success, so EIO takes its place.
            return text + std::strerror(f.error != 0 ? f.error : EIO);
        }
        case RecordFailure::Kind::no_length:
            return std::string("the file's length cannot be read: ") +
                   std::strerror(f.error != 0 ? f.error : EIO);
        case RecordFailure::Kind::end_moving:
            return "the end of the file moved on " + std::to_string(f.end_moves) +
                   " times while the append waited to write there: other programs kept "
                   "appending";
        case RecordFailure::Kind::short_file:
            // With 128-byte records, record 3 ends at byte 384; a file of 300 bytes is reported
            // against that end.
            return records_text(f) + " cannot be " + verb_text(f.verb) +
                   ": the file ends at byte " + std::to_string(f.length) + ", before the " +
                   (f.records <= 1 ? "record's" : "records'") + " end at byte " +
                   std::to_string(f.end);
        case RecordFailure::Kind::no_record:
            return "there is no record " + std::to_string(f.first_record) +
                   ": records are numbered from 1";
    }
    return {};
}

}  // namespace

void note_short_read(RecordFailure& failure, const platform::BinaryFile& file, std::int64_t end) {
    failure.verb = RecordFailure::Verb::read;
    const std::int64_t length = file.length();
    // A negative length means the query itself failed and proves nothing about the end, so it
    // falls through to io_failed.
    if (length >= 0 && length < end) {
        failure.kind = RecordFailure::Kind::short_file;
        failure.length = length;
        failure.end = end;
        return;
    }
    failure.kind = RecordFailure::Kind::io_failed;
    failure.error = file.error();
}

std::string record_failure_line(std::string_view path, const RecordFailure& failure) {
    return "Zelmora - Error: " + platform::resolve_path(path).host + ": " + reason(failure);
}

std::string close_failure_line(std::string_view path, int error) {
    return "Zelmora - Error: " + platform::resolve_path(path).host +
           ": the close after writing failed, so what was written may not be stored: " +
           std::strerror(error != 0 ? error : EIO);
}

}  // namespace zelmora
