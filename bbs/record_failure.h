#pragma once
// Why an access to records of a BBS file failed, for the line that follows
// the error box: the box names the file as the BBS names it and the record;
// the sysop also needs the file on the host and the reason.

#include <cstdint>
#include <string>
#include <string_view>

namespace zelmora {

namespace platform {
class BinaryFile;
}

struct RecordFailure {
    enum class Kind {
        held,         // a node kept the bytes locked through every attempt
        lock_failed,  // the lock call itself failed, every time (error)
        io_failed,    // the read or the write failed (error)
        short_file,   // the file ends before the records do
        no_record,    // a record number below 1
        no_length,    // the file's length cannot be had (error)
        end_moving,   // an append found the end moved on every time
    };
    enum class Verb { read, write, lock };

    Kind kind = Kind::io_failed;
    Verb verb = Verb::read;
    // 0 for the bytes an append is to take at the end of the file.
    long first_record = 0;
    long records = 1;
    int error = 0;            // lock_failed, io_failed: the errno
    std::int64_t length = 0;  // short_file: the file's length
    std::int64_t end = 0;     // short_file: the byte the records end at
    int lock_rounds = 1;      // held: rounds of retry_attempts attempts each
    // io_failed writes: the bytes that went out of those meant to, when a
    // write stopped part-way (0 of them: it wrote nothing).
    std::int64_t written = 0;
    std::int64_t wanted = 0;
    int end_moves = 0;  // end_moving: how often it moved
};

// Fills in what a read of the bytes up to `end` that came back short met:
// the end of the file (cut short, by a node or by hand), or a failure with
// the file's errno. error() alone cannot tell: it keeps the errno of
// whatever failed last, which may be long ago.
void note_short_read(RecordFailure& failure, const platform::BinaryFile& file, std::int64_t end);

// "Zelmora - Error: <host path>: <reason>", the host path resolved from
// `path` (a DOS path or a host path). A wait for a held record is told by
// its attempts and its length on the retry schedule in force.
std::string record_failure_line(std::string_view path, const RecordFailure& failure);

// The same for a file whose close failed after it was written to: what was
// written may not be stored. `error` is the close's errno.
std::string close_failure_line(std::string_view path, int error);

}  // namespace zelmora
