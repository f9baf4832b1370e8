#include "bbs/system_files.h"

#include <algorithm>
#include <optional>
#include <span>

#include "bbs/data_files.h"
#include "bbs/record_fields.h"
#include "platform/file_identity.h"

namespace zelmora {
namespace {

// Whether the name the file was opened under still holds that very file:
// not removed, and no other file renamed over it since.
bool still_named(const SharedHandle& handle) {
    const std::optional<platform::FileIdentity> now = platform::identity_at(handle.host_path());
    return now && *now == handle.identity();
}

// How many times a count opens SYSDAT1.DAT afresh because another file took
// its name, before it counts in whatever the name holds then.
constexpr int replaced_file_rounds = 3;

}  // namespace
std::string read_node_main_path(std::string_view system_directory) {
    SharedFile file(sysdat2_layout::size);
    file.open(join_path(system_directory, "SYSDAT2.DAT"));
    file.require_records(1);
    file.read_record(1);
    std::string path = field_text(file.record(), sysdat2_layout::node_main_path,
                                  sysdat2_layout::node_main_path_width);
    file.close();
    return path;
}

std::string bbs_name_of_system(const Board& board) {
    return field_text(board.system_record, sysdat1_layout::bbs_name,
                      sysdat1_layout::bbs_name_width);
}

std::string sysop_name_of_system(const Board& board) {
    return field_text(board.system_record, sysdat1_layout::sysop_name,
                      sysdat1_layout::sysop_name_width);
}

void load_system_record(Board& board) {
    SharedFile& file = board.files.system_config;
    file.open(main_path_file(board, "SYSDAT1.DAT"));
    file.require_records(1);
    file.read_record(1);
    std::copy(file.record().begin(), file.record().end(), board.system_record.begin());
    file.close();
}

void count_posted_message(Board& board) {
    SharedFile& file = board.files.system_config;
    for (int round = 0;; ++round) {
        if (!file.is_open()) {
            file.open(main_path_file(board, "SYSDAT1.DAT"));
            file.require_records(1);
        }
        // Looked up under the record's lock, where opening the file afresh
        // used to be, so that a SYSDAT1.DAT a maintenance program put in
        // place since the last count is the one counted in. The old file's
        // record is then written back as it was read: nothing changes there.
        bool replaced = false;
        const bool last_round = round == replaced_file_rounds;
        file.update_record(1, [&](std::span<std::uint8_t> record) {
            if (!last_round && !still_named(*file.handle())) {
                replaced = true;
                return;
            }
            sysdat1_layout::count_message(record);
        });
        if (!replaced) return;
        file.close();
    }
}

}  // namespace zelmora
