#include "bbs/user_base.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "bbs/data_files.h"
#include "bbs/name_hash.h"
#include "bbs/record_fields.h"
#include "bbs/user_name.h"
#include "platform/binary_file.h"

namespace zelmora {
namespace {

std::int32_t stored_user_number(std::span<const std::uint8_t> entry) {
    return field_i32(entry, index_layout::number) & 0xFFFF;
}

}  // namespace

long user_count(const Board& board) {
    return board.files.users.record_count();
}

UserRecord read_user(Board& board, long n) {
    SharedFile& users = board.files.users;
    users.read_record(n);
    UserRecord user;
    std::copy(users.record().begin(), users.record().end(), user.bytes.begin());
    return user;
}

std::optional<IndexSlot> find_index_slot(SharedFile& index, std::string_view name) {
    if (!index.is_open()) return std::nullopt;
    const long slots = std::min<long>(index.record_count(), index_slot_count);
    const std::size_t slot_size = index.record_size();
    // Slots are read in runs, each under one lock of exactly its bytes: in a
    // well-filled index a name's probe sequence can run for thousands of
    // slots, and a lock, a read and an unlock per slot made one look-up cost
    // thousands of system calls. Most names sit at or next to their home
    // slot, so the first run is short and the runs grow from there.
    std::vector<std::uint8_t> run;
    std::size_t run_slots = 16;
    std::int32_t slot = home_slot(name);
    for (std::int32_t probed = 0; probed < index_slot_count;) {
        if (slot > slots) return std::nullopt;
        const auto count = static_cast<std::int32_t>(std::min<long>(
            {static_cast<long>(run_slots), slots - slot + 1, index_slot_count - probed}));
        run.resize(static_cast<std::size_t>(count) * slot_size);
        index.read_records(slot, run);
        for (std::int32_t i = 0; i < count; ++i) {
            const std::span<const std::uint8_t> entry(
                run.data() + static_cast<std::size_t>(i) * slot_size, slot_size);
            const std::string stored =
                field_text(entry, index_layout::name, index_layout::name_width);
            if (stored.empty()) return std::nullopt;
            if (same_name_ignoring_case(stored, name))
                return IndexSlot{slot + i, stored_user_number(entry)};
        }
        probed += count;
        slot = next_slot(slot + count - 1);
        run_slots = std::min<std::size_t>(run_slots * 4, 1024);
    }
    return std::nullopt;
}

std::optional<std::int32_t> find_user_number(Board& board, std::string_view name) {
    BbsDataFiles& files = board.files;
    std::optional<IndexSlot> found = find_index_slot(files.user_index, name);
    if (!found) found = find_index_slot(files.alias_index, name);
    if (!found) return std::nullopt;
    return found->user_number;
}

std::optional<std::int32_t> find_user_slot(Board& board, std::string_view name) {
    const std::optional<IndexSlot> found = find_user_entry(board, name);
    if (!found) return std::nullopt;
    return found->slot;
}

std::optional<IndexSlot> find_user_entry(Board& board, std::string_view name) {
    BbsDataFiles& files = board.files;
    std::string wanted(name.substr(0, 61));
    normalize_user_name(wanted);
    std::optional<IndexSlot> found = find_index_slot(files.user_index, wanted);
    if (!found) {
        if (!files.alias_index_usable) {
            files.alias_index_usable =
                files.alias_index.record_count() == files.user_index.record_count();
        }
        if (*files.alias_index_usable) found = find_index_slot(files.alias_index, wanted);
    }
    return found;
}

void credit_posted_mail(Board& board, std::string_view sender, std::string_view recipient,
                        std::int16_t conference) {
    credit_sender_posting(board, sender);
    credit_recipient_mail(board, recipient, conference);
}

void credit_sender_posting(Board& board, std::string_view sender) {
    credit_user_posting(board, find_user_number(board, sender).value_or(0));
}

void credit_user_posting(Board& board, std::int32_t user_number) {
    SharedFile& users = board.files.users;
    // A stale index entry may name a record that does not exist; reading it
    // would fail, and writing it would grow the file with a record of
    // nothing, so such a name is passed over like one that is not indexed.
    if (user_number >= 1 && user_number <= users.record_count()) {
        users.update_record(user_number, UserRecord::credit_posting);
    }
}

void credit_recipient_mail(Board& board, std::string_view recipient, std::int16_t conference) {
    BbsDataFiles& files = board.files;
    const std::int32_t recipient_number = find_user_number(board, recipient).value_or(0);
    const long conferences = board.paths.conference_count;
    if (recipient_number >= 1 && conference >= 1 && conference <= conferences) {
        const long record = (recipient_number - 1L) * conferences + conference;
        if (record <= files.user_mail.record_count()) {
            files.user_mail.update_record(record, mail_layout::credit_mail);
        }
    }
}

std::vector<std::string> last_call_texts_unlocked(const Board& board) {
    std::vector<std::string> texts;
    platform::BinaryFile file;
    if (!file.open(main_path_file(board, "MWORK", "USERS.DAT"), "rb")) return texts;
    std::vector<std::uint8_t> chunk(64 * user_layout::size);
    for (std::int64_t offset = 0;;) {
        const std::size_t got = file.read_at(chunk.data(), chunk.size(), offset);
        const std::size_t records = got / user_layout::size;
        for (std::size_t i = 0; i < records; ++i) {
            const std::span<const std::uint8_t> record(chunk.data() + i * user_layout::size,
                                                       user_layout::size);
            texts.push_back(field_text(record, user_layout::last_call, user_layout::date_width));
        }
        if (got < chunk.size()) break;
        offset += static_cast<std::int64_t>(got);
    }
    return texts;
}

}  // namespace zelmora
