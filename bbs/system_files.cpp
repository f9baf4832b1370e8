#include "bbs/system_files.h"

#include <algorithm>

#include "bbs/data_files.h"
#include "bbs/record_fields.h"

namespace zelmora {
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
    file.open(main_path_file(board, "SYSDAT1.DAT"));
    file.require_records(1);
    file.update_record(1, sysdat1_layout::count_message);
    file.close();
}

}  // namespace zelmora
