/*
 * Stores posted messages and their attachments in the MWORK directory. ConferenceFiles owns the
 * open files of one conference, and ConferenceLock works on them while it holds that conference's
 * MCONF.DAT record, so the ConferenceFiles must outlive the lock. Under the lock the last numbers
 * are read, the text is appended before the header that carries its offset, and the new last
 * number is stored. Failures on these files mostly end the program with a reason. Attachments take
 * a separate path that needs no conference lock and reports its result in an AttachmentCopy.
 */
#include "bbs/message_base.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bbs/data_files.h"
#include "platform/dos_path.h"
#include "platform/fatal_error.h"
#include "platform/file_identity.h"
#include "platform/file_kind.h"
#include "platform/file_system.h"

namespace zelmora {
namespace {

// A file is copied in pieces of at most this size: 40000 bytes go as 16384, 16384 and 7232.
constexpr std::size_t copy_block = 16384;

std::string conference_file_path(const Board& board) {
    return main_path_file(board, "MWORK", "MCONF.DAT");
}

// Flag bit 8 lies in byte 54 and bit 79 in byte 62, so the two steps meet at byte 63 without a
// gap, and byte 53 keeps the BBS's own bits.
void clear_conference_reserved(std::span<std::uint8_t> record) {
    clear_bits(record, conference_layout::flags, conference_layout::first_reserved_flag,
               conference_layout::last_flag);
    zero_bytes(record, conference_layout::reserved, conference_layout::size);
}

void set_last_number(std::span<std::uint8_t> record, std::int32_t number) {
    put_field_i32(record, conference_layout::last_message_number, number);
    clear_conference_reserved(record);
}

// Records are numbered from 1: record 1 starts at 0 and record 3 at 2048. k must be at least 1, or
// the offset turns negative. It is widened before the arithmetic so that a high number cannot
// overflow an int.
std::int64_t record_offset(int k) {
    return (static_cast<std::int64_t>(k) - 1) * static_cast<std::int64_t>(conference_layout::size);
}

// Opens for reading and writing, creating the file when it is missing. An
// existing file is never opened with "w+b", which would empty it: the texts
// of every message in the conference.
SharedHandlePtr open_or_create(const std::string& path) {
    int error = 0;
    SharedHandlePtr handle = shared_open(path, "r+b", Sharing::deny_none, &error);
    // Only a missing file leads to creation; any other error goes straight to the message below.
    // The second open sets the error anew, so the message gives the reason of the step that failed
    // last.
    if (!handle && error == ENOENT && platform::create_file_if_missing(path, &error)) {
        handle = shared_open(path, "r+b", Sharing::deny_none, &error);
    }
    if (!handle) {
        platform::set_fatal_error_cause("Zelmora - Error: " + platform::resolve_path(path).host +
                                        ": " + std::strerror(error));
        fatal_error("Unable to open: %s", path.c_str());
    }
    return handle;
}

// Whether the name a file was opened under still holds that very file: not
// removed, and no other file renamed over it since.
bool still_named(const SharedHandle& handle) {
    // A name with no identity to be had counts as lost, so the callers close the file and open the
    // name again.
    const std::optional<platform::FileIdentity> now = platform::identity_at(handle.host_path());
    return now && *now == handle.identity();
}

// How many times a posting opens MCONF.DAT afresh because another file took
// its name, before it locks whatever the name holds then.
constexpr int replaced_file_rounds = 3;

}  // namespace

// The bit must lie in 0..79. Bit 2 gives byte 319 with mask 4, bit 10 gives byte 320 with the same
// mask; the other seven bits of the byte are kept.
void MessageHeader::set_flag(int bit, bool on) {
    auto& byte = bytes[header_layout::flags + static_cast<std::size_t>(bit / 8)];
    const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
    byte = on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

// Covers bytes 320 to 328 as flag bits and the rest from 329. A flag from bit 8 on that was set
// earlier is therefore gone once the header is appended.
void MessageHeader::clear_reserved() {
    clear_bits(bytes, header_layout::flags, 8, header_layout::last_flag);
    zero_bytes(bytes, header_layout::reserved, header_layout::size);
}

// The field is zeroed first, which supplies the closing NUL and leaves nothing of a longer earlier
// text. With a width of 61, 60 characters fit whole and 61 are cut to 60.
void MessageHeader::put_text(std::size_t offset, std::size_t width, std::string_view text) {
    const std::size_t length = text.size() < width ? text.size() : width - 1;
    zero_bytes(bytes, offset, offset + width);
    std::copy_n(text.begin(), length, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::string message_file_path(const Board& board, int conference, std::string_view extension) {
    char name[32];
    // Four digits are a minimum, not a limit: 7 gives M0007, 12345 gives M12345. The extension's
    // length is passed along because a string_view need not end in a NUL.
    std::snprintf(name, sizeof name, "M%04d.%.*s", conference, static_cast<int>(extension.size()),
                  extension.data());
    return main_path_file(board, "MWORK", name);
}

// Takes no lock that outlasts the call, so the last message number in the result may be out of
// date at once. A posting must use ConferenceLock::read instead.
ConferenceRecord read_conference(Board& board, int k) {
    SharedFile& file = board.files.conferences;
    file.open(conference_file_path(board));
    file.read_record(k);
    ConferenceRecord record;
    std::copy(file.record().begin(), file.record().end(), record.bytes.begin());
    file.close();
    return record;
}

std::optional<std::int64_t> append_message_text(SharedHandle& handle, std::string_view text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // An empty text still takes one byte. The length in the header counts this NUL, so a text of 5
    // characters is stored with length 6.
    bytes.push_back(0);
    return locked_append(handle, bytes);
}

// For use without a ConferenceLock on the record: it opens MCONF.DAT itself and would wait for
// that lock. Under the lock, the member of the same name does this work.
void store_last_message_number(Board& board, int k, std::int32_t number) {
    SharedFile& file = board.files.conferences;
    file.open(conference_file_path(board));
    file.update_record(
        k, [number](std::span<std::uint8_t> record) { set_last_number(record, number); });
    file.close();
}

// Only the paths are worked out here; each file is opened when a ConferenceLock first needs it.
ConferenceFiles::ConferenceFiles(const Board& board, int k)
    : conference_(k),
      conference_path_(conference_file_path(board)),
      text_path_(message_file_path(board, k, "TXT")),
      header_path_(message_file_path(board, k, "HDR")),
      headers_(header_layout::size) {}

ConferenceFiles::~ConferenceFiles() {
    headers_.release();
}

void ConferenceFiles::close() {
    close_text();
    close_conferences();
    headers_.close();
}

void ConferenceFiles::close_conferences() {
    if (!conferences_) return;
    const bool closed = conferences_->close();
    // The error is read before reset() destroys the handle that holds it. The member is emptied
    // before the failure is reported, so a closed handle is never left in it.
    const int error = conferences_->error();
    conferences_.reset();
    if (!closed) {
        platform::set_fatal_error_cause(close_failure_line(conference_path_, error));
        fatal_error("Unable to write: %s", conference_path_.c_str());
    }
}

void ConferenceFiles::close_text() {
    if (!text_) return;
    const bool closed = text_->close();
    const int error = text_->error();
    text_.reset();
    if (!closed) {
        platform::set_fatal_error_cause(close_failure_line(text_path_, error));
        fatal_error("Unable to write: %s", text_path_.c_str());
    }
}

ConferenceLock::ConferenceLock(ConferenceFiles& files)
    : files_(files), conference_(files.conference()), path_(files.conference_path_) {
    // Rounds 0 to 2 may each close a replaced file and open its name again; round 3 keeps what it
    // locked without looking. That makes at most four locks and three fresh opens.
    for (int reopened = 0;; ++reopened) {
        if (!files_.conferences_) files_.conferences_ = open_or_create(path_);
        lock_record(conference_);
        // A name that keeps changing hands is given up on after a few
        // rounds: the record is then locked where a fresh open found it.
        if (reopened == replaced_file_rounds || still_named(*handle_)) break;
        // The lock refers to the handle, so it must go before the file is closed.
        lock_.reset();
        files_.close_conferences();
    }
    // The text and header files are only closed here; text(), last_header_number() and
    // append_header() open them again when needed, still under the record's lock.
    if (files_.text_ && !still_named(*files_.text_)) files_.close_text();
    if (files_.headers_.is_open() && !still_named(*files_.headers_.handle()))
        files_.headers_.close();
}

void ConferenceLock::lock_record(int k) {
    // A borrowed pointer: files_ owns the handle, and each reopening must pass through here to
    // renew it.
    handle_ = files_.conferences_.get();
    lock_ = std::make_unique<RegionLock>(*handle_, record_offset(k),
                                         static_cast<std::int64_t>(conference_layout::size));
    if (lock_->refused()) {
        RecordFailure failure;
        // A refusal without a system error means that someone else kept the record locked; any
        // other value is the reason the locking itself failed.
        failure.kind = lock_->refusal_error() == 0 ? RecordFailure::Kind::held
                                                   : RecordFailure::Kind::lock_failed;
        failure.verb = RecordFailure::Verb::lock;
        failure.first_record = k;
        failure.error = lock_->refusal_error();
        platform::set_fatal_error_cause(record_failure_line(path_, failure));
        fatal_error("Unable to lock record %d of %s", k, path_.c_str());
    }
}

ConferenceLock::~ConferenceLock() = default;

ConferenceRecord ConferenceLock::read() {
    ConferenceRecord record;
    const std::int64_t offset = record_offset(conference_);
    if (handle_->read_at(record.bytes.data(), record.bytes.size(), offset) != record.bytes.size()) {
        RecordFailure failure;
        failure.first_record = conference_;
        // The end of the record is passed as the length the file would have needed: 3072 bytes for
        // record 3.
        note_short_read(failure, *handle_, offset + static_cast<std::int64_t>(record.bytes.size()));
        platform::set_fatal_error_cause(record_failure_line(path_, failure));
        fatal_error("Unable to read record %d of %s", conference_, path_.c_str());
    }
    return record;
}

// The record is read again so that the fields not changed here go back as the file holds them. The
// number is stored as given, even if lower than the old one; choosing it is the caller's part.
void ConferenceLock::store_last_message_number(std::int32_t number) {
    ConferenceRecord record = read();
    set_last_number(record.bytes, number);
    if (handle_->write_at(record.bytes.data(), record.bytes.size(), record_offset(conference_)) !=
        record.bytes.size()) {
        RecordFailure failure;
        failure.verb = RecordFailure::Verb::write;
        failure.first_record = conference_;
        failure.error = handle_->error();
        platform::set_fatal_error_cause(record_failure_line(path_, failure));
        fatal_error("Unable to write record %d of %s", conference_, path_.c_str());
    }
}

std::int32_t ConferenceLock::last_header_number() {
    SharedFile& file = files_.headers_;
    if (!file.is_open()) {
        // Opening would create it: a conference without a header file has none.
        if (!file_exists(files_.header_path_)) return 0;
        file.open(files_.header_path_);
    }
    std::int32_t number = 0;
    // The last record by position counts, not the highest number in the file. A header file
    // without records gives 0, like a missing one.
    if (const long count = file.record_count(); count > 0) {
        file.read_record(count);
        MessageHeader header;
        std::copy(file.record().begin(), file.record().end(), header.bytes.begin());
        number = header.number();
    }
    return number;
}

SharedHandle& ConferenceLock::text() {
    if (!files_.text_) files_.text_ = open_or_create(files_.text_path_);
    return *files_.text_;
}

// The caller's own header is changed by the clearing. The text must have been appended before,
// since its offset and length are already in these bytes.
void ConferenceLock::append_header(MessageHeader& header) {
    header.clear_reserved();
    SharedFile& file = files_.headers_;
    if (!file.is_open()) file.open(files_.header_path_);
    std::copy(header.bytes.begin(), header.bytes.end(), file.record().begin());
    file.append_record();
}

void ConferenceLock::close() {
    lock_.reset();
}

// Directories are dropped, so two sources with the same file name share one stored name, and the
// second is reported as present.
std::string attachment_stored_name(std::string_view source) {
    std::string name = platform::upper_ascii(platform::file_name_part(source));
    // "." and ".." name directories, never a file to store.
    if (name == "." || name == "..") name.clear();
    return name;
}

bool bbs_owned_name(std::string_view stored_name) {
    static constexpr std::string_view own_files[] = {"USERS.DAT", "USERS.IDX", "ALIAS.IDX",
                                                     "USERS.SPM", "MCONF.DAT", "FAREA.DAT"};
    const std::string name = platform::upper_ascii(stored_name);
    for (std::string_view own : own_files) {
        if (name == own) return true;
    }
    // M0001.TXT, M0001.HDR and whatever else a conference keeps (four
    // digits at least: M12345.TXT from conference 12345 on).
    std::size_t digits = 0;
    // Counts the digits after the first character. M0001.TXT gives 4 with the dot at index 5 and
    // matches below; M123.TXT gives 3 and does not.
    while (1 + digits < name.size() && name[1 + digits] >= '0' && name[1 + digits] <= '9')
        ++digits;
    if (name.starts_with('M') && digits >= 4 && 1 + digits < name.size() &&
        name[1 + digits] == '.') {
        return true;
    }
    // The last dot decides: NOTES.DAT is owned, NOTES.DAT.ZIP is not. The view points into name,
    // which outlives it.
    const std::size_t dot = name.rfind('.');
    const std::string_view extension =
        dot == std::string::npos ? std::string_view{} : std::string_view(name).substr(dot + 1);
    return extension == "DAT" || extension == "IDX" || extension == "SPM";
}

std::optional<std::string> attachment_refusal(std::string_view source) {
    // Links are followed, so a link to a device is judged as the device. A source that is not
    // found skips this test but not the one on its name.
    const std::optional<platform::FileKind> kind =
        platform::path_kind(source, platform::LastLink::follow);
    if (kind && *kind != platform::FileKind::regular && *kind != platform::FileKind::directory) {
        return std::string(platform::refusal_reason(*kind));
    }
    const std::string stored = attachment_stored_name(source);
    if (!stored.empty() && bbs_owned_name(stored)) return stored + " is a file of the BBS";
    return std::nullopt;
}

AttachmentCopy copy_attachment(const Board& board, std::string_view source) {
    AttachmentCopy result;
    // Comes before the open, because opening a FIFO could already wait for ever.
    if (std::optional<std::string> refusal = attachment_refusal(source)) {
        result.outcome = AttachmentCopy::Outcome::refused;
        result.refusal = std::move(*refusal);
        return result;
    }
    // A directory opens, but holds no file to send.
    if (platform::is_directory(source)) return result;
    SharedHandlePtr in = shared_open(source, "rb", Sharing::deny_write);
    if (!in) return result;  // missing
    result.stored_name = attachment_stored_name(source);
    if (result.stored_name.empty()) {
        result.outcome = AttachmentCopy::Outcome::failed;
        return result;
    }
    const std::string target = main_path_file(board, "MWORK", result.stored_name);
    // What stands under the name: a plain file is the copy of an earlier
    // message; a link would carry the copy out of MWORK, or hand the callers
    // whatever it names.
    const auto refuse_target = [&](platform::FileKind kind) {
        result.outcome = AttachmentCopy::Outcome::refused;
        result.refusal = target + " is " + std::string(platform::refusal_reason(kind));
        return result;
    };
    // Here the link itself is looked at; if followed, a link to a plain file would pass as an
    // earlier copy.
    if (const auto there = platform::path_kind(target, platform::LastLink::as_is)) {
        if (*there != platform::FileKind::regular) return refuse_target(*there);
        result.outcome = AttachmentCopy::Outcome::present;
        return result;
    }

    platform::DosDateTime stamp;
    const bool have_stamp = in->date_time(stamp);
    // Measured once, with writers kept out; the loop below copies exactly this many bytes. An
    // empty source skips the loop and still gives a stored file.
    const std::int64_t length = in->length();
    bool ok = length >= 0;
    result.target_host = platform::resolve_path(target).host;
    if (!ok) result.error = in->error();
    {
        // Created only where nothing is: a name that a node, or a link,
        // took since the look above is never written through.
        SharedHandlePtr out =
            ok ? shared_open(target, "wbx", Sharing::deny_write, &result.error) : nullptr;
        // The name was taken since the look above, so the same choice is made again. The error
        // stays EEXIST even for present, so it means something only when the outcome is failed.
        if (!out && result.error == EEXIST) {
            const auto there = platform::path_kind(target, platform::LastLink::as_is);
            if (there && *there != platform::FileKind::regular) return refuse_target(*there);
            result.outcome = AttachmentCopy::Outcome::present;
            return result;
        }
        ok = out != nullptr;
        std::vector<std::uint8_t> block(copy_block);
        std::int64_t copied = 0;
        while (ok && copied < length) {
            const auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(length - copied, static_cast<std::int64_t>(copy_block)));
            const std::size_t got = locked_read(block.data(), 1, want, *in);
            // A short read or a short write ends the copy, and the error is then taken from the
            // side that fell short.
            ok = got == want && locked_write(block.data(), 1, got, *out) == got;
            if (!ok) result.error = got != want ? in->error() : out->error();
            copied += static_cast<std::int64_t>(got);
        }
        if (ok) {
            // Forces the data out before success is reported, so that a late write error still
            // counts as a failed copy.
            ok = out->sync();
            if (!ok) result.error = out->error();
        }
        // A copy that keeps today's date is still the whole file: the date
        // shows only in file lists, so it is no reason to withhold it.
        if (ok && have_stamp) (void)out->set_date_time(stamp);
        // The file is closed after a failure too, but the earlier error is kept as the cause.
        if (out && !out->close()) {
            if (ok) result.error = out->error();
            ok = false;
        }
        // Without an open handle nothing was created by this call, and whatever holds the name is
        // left alone.
        if (!ok && out) platform::remove_file(target);
    }
    result.outcome = ok ? AttachmentCopy::Outcome::copied : AttachmentCopy::Outcome::failed;
    return result;
}

}  // namespace zelmora
