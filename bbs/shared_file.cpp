#include "bbs/shared_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/dos_path.h"
#include "platform/fatal_error.h"
#include "platform/file_system.h"
#include "platform/region_lock.h"
#include "platform/retry_wait.h"
#include "platform/stop_request.h"

namespace zelmora {

namespace {

std::atomic<bool> g_share_loaded{false};

// Refusals that can pass while we wait: a deny-write lock held elsewhere,
// descriptor or memory exhaustion, a busy or failing network share. Anything
// else (no such file, no permission, a directory) stays as it is.
bool passing_refusal(int error) {
    switch (error) {
        case EAGAIN:
        case EINTR:
        case EMFILE:
        case ENFILE:
        case ENOMEM:
        case ETXTBSY:
        case EBUSY:
        case EIO:
        case ESTALE:
            return true;
        default:
            return false;
    }
}

platform::LockKind lock_kind(const SharedHandle& handle) {
    // DOS region locks are exclusive; a handle open only for reading can
    // take no write lock, so it takes a read lock, which still keeps writers out.
    return handle.writable() ? platform::LockKind::write : platform::LockKind::read;
}

HeldBytesWatch& held_bytes_watch() {
    static HeldBytesWatch watch;
    return watch;
}

// The watch's view of one access that had to wait: told before each wait,
// and once more when the access goes on, however it ends.
class HeldBytesWait {
  public:
    HeldBytesWait(const SharedHandle& handle, HeldBytes held) : held_(held) {
        if (held_.file.empty()) held_.file = handle.host_path();
        held_.file = platform::file_name_part(held_.file);
    }
    ~HeldBytesWait() {
        if (const auto& ended = held_bytes_watch().ended) ended();
    }
    HeldBytesWait(const HeldBytesWait&) = delete;
    HeldBytesWait& operator=(const HeldBytesWait&) = delete;

    void before_wait() const {
        if (const auto& waiting = held_bytes_watch().waiting) {
            waiting(held_, std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - since_));
        }
    }

  private:
    HeldBytes held_;
    std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
};

}  // namespace

void set_held_bytes_watch(HeldBytesWatch watch) {
    held_bytes_watch() = std::move(watch);
}

RegionLock::RegionLock(SharedHandle& handle, std::int64_t start, std::int64_t length,
                       HeldBytes held)
    : fd_(handle.fd()), start_(start), length_(length) {
    if (!share_loaded() || length <= 0 || handle.holds_file_lock()) return;
    // Made at the first refusal: an access that gets its lock at once
    // costs the watch nothing.
    std::optional<HeldBytesWait> wait;
    for (int attempt = 1;; ++attempt) {
        switch (platform::lock_region(fd_, start, length, lock_kind(handle))) {
            case platform::LockResult::locked:
                state_ = State::locked;
                return;
            case platform::LockResult::unsupported:
                // The board's file system takes locks (that is what
                // share_loaded says), so a lock call that fails for
                // another reason (a busy NFS lock service) is waited out
                // like a held lock: the nodes lock, and the record is
                // never touched unlocked. The failed fcntl is the last
                // call lock_region made, so errno is still its reason.
                refusal_error_ = errno != 0 ? errno : ENOLCK;
                break;
            case platform::LockResult::held:
                refusal_error_ = 0;
                break;
        }
        if (attempt == platform::retry_attempts) {
            state_ = State::refused;
            return;
        }
        if (!wait) wait.emplace(handle, held);
        wait->before_wait();
        // A stop request ends the program here, the record untouched.
        if (!platform::retry_wait(attempt)) platform::end_for_stop_request();
    }
}

RegionLock::~RegionLock() {
    // A release that fails leaves the lock held until the handle is closed,
    // which drops every lock of it; the data files are closed after each
    // access, so nothing is held for longer than a node would wait anyway.
    if (state_ == State::locked) (void)platform::unlock_region(fd_, start_, length_);
}

bool share_loaded() {
    return g_share_loaded.load();
}

void detect_share(std::string_view data_file) {
    std::optional<bool> on_data =
        data_file.empty() ? std::nullopt : platform::region_locks_supported_at(data_file);
    g_share_loaded.store(on_data ? *on_data : platform::region_locks_supported());
}

void set_share_loaded(bool loaded) {
    g_share_loaded.store(loaded);
}

std::string join_path(std::string_view dir, std::string_view name) {
    std::string out(dir);
    if (out.empty() || !platform::is_path_separator(out.back())) {
        out += dir.starts_with('/') ? '/' : '\\';
    }
    out += name;
    return out;
}

bool file_exists(std::string_view path) {
    return platform::path_exists(path);
}

SharedHandlePtr shared_open(std::string_view path, std::string_view mode, Sharing sharing,
                            int* error) {
    int last_error = 0;
    for (int attempt = 1;; ++attempt) {
        auto handle = std::make_unique<SharedHandle>();
        if (handle->open(path, mode)) {
            if (sharing == Sharing::deny_none || !share_loaded()) return handle;
            // As for records: with sharing in force, any failed lock is
            // waited out, never taken as leave to copy unlocked.
            if (platform::lock_region(handle->fd(), 0, 0, lock_kind(*handle)) ==
                platform::LockResult::locked) {
                handle->file_lock_ = true;
                return handle;
            }
            last_error = EAGAIN;  // a sharing violation: someone writes the file
            // A file this open created ("x": only where nothing was) is ours
            // alone and still empty; left behind it would pass for a copy
            // made earlier, and the next attempt would find it "there".
            if (mode.find('x') != std::string_view::npos) {
                handle.reset();
                (void)platform::remove_file(path);
            }
        } else {
            last_error = handle->error();
        }
        if (!passing_refusal(last_error) || attempt == platform::retry_attempts) break;
        if (!platform::retry_wait(attempt)) platform::end_for_stop_request();
    }
    if (error != nullptr) *error = last_error;
    return nullptr;
}

std::size_t locked_read(void* buffer, std::size_t size, std::size_t count, SharedHandle& handle) {
    std::int64_t position = handle.tell();
    if (position < 0) return 0;
    RegionLock lock(handle, position, static_cast<std::int64_t>(size * count));
    if (lock.refused()) return 0;
    return handle.read(buffer, size, count);
}

std::size_t locked_write(const void* buffer, std::size_t size, std::size_t count,
                         SharedHandle& handle) {
    std::int64_t position = handle.tell();
    if (position < 0) return 0;
    RegionLock lock(handle, position, static_cast<std::int64_t>(size * count));
    if (lock.refused()) return 0;
    return handle.write(buffer, size, count);
}

std::optional<std::int64_t> locked_append(SharedHandle& handle, std::span<const std::uint8_t> bytes,
                                          std::int64_t record_size, RecordFailure* failure) {
    RecordFailure unused;
    RecordFailure& why = failure != nullptr ? *failure : unused;
    why = RecordFailure{};
    why.verb = RecordFailure::Verb::write;
    const auto end_of_file = [&handle, &why, record_size]() -> std::optional<std::int64_t> {
        const std::int64_t length = handle.length();
        if (length < 0) {
            why.kind = RecordFailure::Kind::no_length;
            why.error = errno;
            return std::nullopt;
        }
        return length / record_size * record_size;
    };
    const auto size = static_cast<std::int64_t>(bytes.size());
    std::optional<std::int64_t> end = end_of_file();
    for (int move = 0; end && move < append_move_limit; ++move) {
        RegionLock lock(handle, *end, size);
        if (lock.refused()) {
            why.kind = lock.refusal_error() == 0 ? RecordFailure::Kind::held
                                                 : RecordFailure::Kind::lock_failed;
            why.error = lock.refusal_error();
            return std::nullopt;
        }
        const std::optional<std::int64_t> now = end_of_file();
        if (!now) return std::nullopt;
        if (*now != *end) {
            end = now;  // a node appended while we waited: after its bytes
            continue;
        }
        const std::size_t written = handle.write_at(bytes.data(), bytes.size(), *end);
        if (written != bytes.size()) {
            why.kind = RecordFailure::Kind::io_failed;
            why.error = handle.error();
            why.written = static_cast<std::int64_t>(written);
            why.wanted = size;
            return std::nullopt;
        }
        return end;
    }
    if (end) {
        why.kind = RecordFailure::Kind::end_moving;
        why.end_moves = append_move_limit;
    }
    return std::nullopt;
}

SharedFile::SharedFile(std::size_t record_size) : record_(record_size, 0) {}

SharedFile::~SharedFile() {
    release();
}

SharedHandle& SharedFile::open(std::string_view path) {
    // `path` may be name_ itself (a reopen): build the new name first.
    std::string name = path.starts_with('/') ? std::string(path) : platform::upper_ascii(path);
    close();
    name_ = std::move(name);
    int error = 0;
    handle_ = shared_open(name_, "r+b", Sharing::deny_none, &error);
    if (!handle_ && error == ENOENT && platform::create_file_if_missing(name_, &error)) {
        handle_ = shared_open(name_, "r+b", Sharing::deny_none, &error);
    }
    if (!handle_) {
        // The box keeps the path as the BBS names it; where that is on the
        // host, and why it failed, follow it.
        platform::set_fatal_error_cause("Zelmora - Error: " + platform::resolve_path(name_).host +
                                        ": " + std::strerror(error));
        fatal_error("Unable to open: %s", name_.c_str());
    }
    return *handle_;
}

void SharedFile::close() {
    if (const std::optional<int> error = checked_close()) {
        platform::set_fatal_error_cause(close_failure_line(name_, *error));
        fatal_error("Unable to write: %s", name_.c_str());
    }
}

std::optional<int> SharedFile::checked_close() {
    if (!handle_) return std::nullopt;
    const bool closed = handle_->close();
    const int error = handle_->error();
    handle_.reset();
    if (!std::exchange(wrote_, false) || closed) return std::nullopt;
    return error;
}

void SharedFile::release() {
    handle_.reset();
    wrote_ = false;
}

long SharedFile::record_count() const {
    if (!handle_) return 0;
    const std::int64_t length = handle_->length();
    // A length that cannot be had is no empty file: counted as one, the
    // users would all be passed over and the run would end as if done.
    if (length < 0) {
        RecordFailure failure;
        failure.kind = RecordFailure::Kind::no_length;
        failure.error = errno;
        platform::set_fatal_error_cause(record_failure_line(name_, failure));
        fatal_error("Unable to read: %s", name_.c_str());
    }
    return static_cast<long>(length / static_cast<std::int64_t>(record_.size()));
}

void SharedFile::require_records(long minimum) const {
    if (handle_ && record_count() < minimum) {
        fatal_error("Possibly Corrupted Data File: %s", name_.c_str());
    }
}

bool SharedFile::attempt(Access access, long n, std::span<std::uint8_t> bytes,
                         const std::function<void(std::span<std::uint8_t>)>* change) {
    if (access == Access::append) {
        const std::optional<std::int64_t> at =
            locked_append(*handle_, bytes, static_cast<std::int64_t>(record_.size()), &failure_);
        if (!at) return false;
        appended_ = static_cast<long>(*at / static_cast<std::int64_t>(record_.size())) + 1;
        return true;
    }
    const std::size_t size = bytes.size();
    const long records = static_cast<long>(size / record_.size());
    failure_ = RecordFailure{};
    failure_.first_record = n;
    failure_.records = records;
    if (n < 1) {
        failure_.kind = RecordFailure::Kind::no_record;
        return false;
    }
    // Positioned reads and writes: an access costs its lock, one transfer and
    // its unlock, with no seek before it and no length probe.
    const std::int64_t offset =
        (static_cast<std::int64_t>(n) - 1) * static_cast<std::int64_t>(record_.size());
    RegionLock lock(*handle_, offset, static_cast<std::int64_t>(size), {name_, n, records});
    if (lock.refused()) {
        failure_.kind = lock.refusal_error() == 0 ? RecordFailure::Kind::held
                                                  : RecordFailure::Kind::lock_failed;
        failure_.error = lock.refusal_error();
        return false;
    }
    const auto read = [&] {
        if (handle_->read_at(bytes.data(), size, offset) == size) return true;
        note_short_read(failure_, *handle_, offset + static_cast<std::int64_t>(size));
        return false;
    };
    const auto write = [&] {
        const std::size_t written = handle_->write_at(bytes.data(), size, offset);
        if (written == size) return true;
        failure_.verb = RecordFailure::Verb::write;
        failure_.kind = RecordFailure::Kind::io_failed;
        failure_.error = handle_->error();
        failure_.written = static_cast<std::int64_t>(written);
        failure_.wanted = static_cast<std::int64_t>(size);
        return false;
    };
    switch (access) {
        case Access::read:
            return read();
        case Access::write:
            return write();
        case Access::append:
            break;  // above
        case Access::update:
            if (!read()) return false;
            (*change)(bytes);
            return write();
    }
    return false;
}

void SharedFile::access(Access access, long n, std::span<std::uint8_t> bytes,
                        const std::function<void(std::span<std::uint8_t>)>* change) {
    if (!handle_) return;
    int held_rounds = 0;  // attempts that found the record locked all along
    for (int reopen = 0;; ++reopen) {
        if (attempt(access, n, bytes, change)) {
            wrote_ = wrote_ || access != Access::read;
            return;
        }
        if (failure_.kind == RecordFailure::Kind::held) ++held_rounds;
        if (reopen == record_reopen_limit) break;
        open(name_);
    }
    failure_.lock_rounds = held_rounds;
    platform::set_fatal_error_cause(record_failure_line(name_, failure_));
    if (access == Access::append) fatal_error("Unable to append a record to %s", name_.c_str());
    const char* verb = access == Access::read    ? "read"
                       : access == Access::write ? "write"
                                                 : "update";
    fatal_error("Unable to %s record %ld of %s", verb, n, name_.c_str());
}

void SharedFile::read_record(long n) {
    access(Access::read, n, record_, nullptr);
}

void SharedFile::read_records(long first, std::span<std::uint8_t> out) {
    if (out.empty() || out.size() % record_.size() != 0) return;
    access(Access::read, first, out, nullptr);
}

void SharedFile::write_record(long n) {
    access(Access::write, n, record_, nullptr);
}

long SharedFile::append_record() {
    appended_ = 0;
    access(Access::append, 0, record_, nullptr);
    return appended_;
}

void SharedFile::update_record(long n, const std::function<void(std::span<std::uint8_t>)>& change) {
    access(Access::update, n, record_, &change);
}

}  // namespace zelmora
