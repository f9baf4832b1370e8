#include "bbs/user_base.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "bbs/bbs_paths.h"
#include "bbs/data_files.h"
#include "bbs/name_hash.h"
#include "bbs/record_fields.h"
#include "bbs/user_name.h"
#include "platform/binary_file.h"

namespace zelmora {
namespace {

struct UserBaseState {
    UserRecord current;
    std::optional<bool> alias_index_usable;
};

UserBaseState& state() {
    static UserBaseState s;
    return s;
}

std::int32_t stored_user_number(const SharedFile& index) {
    return field_i32(index.record(), index_layout::number) & 0xFFFF;
}

std::int32_t lookup_number(SharedFile& index, std::string_view name) {
    return find_index_slot(index, name) != 0 ? stored_user_number(index) : -1;
}

}  // namespace

long user_count() {
    return bbs_data_files().users.record_count();
}

const UserRecord& read_user(long n) {
    SharedFile& users = bbs_data_files().users;
    users.read_record(n);
    std::copy(users.record().begin(), users.record().end(), state().current.bytes.begin());
    return state().current;
}

const UserRecord& current_user() {
    return state().current;
}

std::int32_t find_index_slot(SharedFile& index, std::string_view name) {
    if (!index.is_open()) return 0;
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
        if (slot > slots) return 0;
        const auto count = static_cast<std::int32_t>(std::min<long>(
            {static_cast<long>(run_slots), slots - slot + 1, index_slot_count - probed}));
        run.resize(static_cast<std::size_t>(count) * slot_size);
        index.read_records(slot, run);
        for (std::int32_t i = 0; i < count; ++i) {
            const std::span<const std::uint8_t> entry(run.data() + i * slot_size, slot_size);
            const std::string stored =
                field_text(entry, index_layout::name, index_layout::name_width);
            if (stored.empty()) return 0;
            if (same_name_ignoring_case(stored, name)) {
                // The caller reads the slot's user number from the record.
                std::copy(entry.begin(), entry.end(), index.record().begin());
                return slot + i;
            }
        }
        probed += count;
        slot = next_slot(slot + count - 1);
        run_slots = std::min<std::size_t>(run_slots * 4, 1024);
    }
    return 0;
}

std::int32_t find_user_number(std::string_view name) {
    BbsDataFiles& files = bbs_data_files();
    const std::int32_t number = lookup_number(files.user_index, name);
    return number != -1 ? number : lookup_number(files.alias_index, name);
}

std::int32_t find_user_slot(std::string_view name) {
    BbsDataFiles& files = bbs_data_files();
    std::string wanted(name.substr(0, 61));
    normalize_user_name(wanted);
    std::int32_t slot = find_index_slot(files.user_index, wanted);
    if (slot != 0) return slot;
    if (!state().alias_index_usable) {
        state().alias_index_usable =
            files.alias_index.record_count() == files.user_index.record_count();
    }
    if (*state().alias_index_usable) slot = find_index_slot(files.alias_index, wanted);
    return slot != 0 ? slot : -1;
}

void credit_posted_mail(std::string_view sender, std::string_view recipient,
                        std::int16_t conference) {
    credit_sender_posting(sender);
    credit_recipient_mail(recipient, conference);
}

void credit_sender_posting(std::string_view sender) {
    BbsDataFiles& files = bbs_data_files();
    // A stale index entry may name a record that does not exist; reading it
    // would fail, and writing it would grow the file with a record of
    // nothing, so such a name is passed over like one that is not indexed.
    const std::int32_t sender_number = find_user_number(sender);
    if (sender_number >= 1 && sender_number <= files.users.record_count()) {
        files.users.update_record(sender_number, UserRecord::credit_posting);
    }
}

void credit_recipient_mail(std::string_view recipient, std::int16_t conference) {
    BbsDataFiles& files = bbs_data_files();
    const std::int32_t recipient_number = find_user_number(recipient);
    const long conferences = bbs_paths().conference_count;
    if (recipient_number >= 1 && conference >= 1 && conference <= conferences) {
        const long record = (recipient_number - 1L) * conferences + conference;
        if (record <= files.user_mail.record_count()) {
            files.user_mail.update_record(record, mail_layout::credit_mail);
        }
    }
}

std::vector<std::string> last_call_texts_unlocked() {
    std::vector<std::string> texts;
    platform::BinaryFile file;
    if (!file.open(main_path_file("MWORK", "USERS.DAT"), "rb")) return texts;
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

void reset_user_base() {
    state() = UserBaseState{};
}

}  // namespace zelmora
