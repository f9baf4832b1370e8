#include "bbs/system_files.h"

#include <algorithm>

#include "bbs/bbs_paths.h"
#include "bbs/data_files.h"
#include "bbs/record_fields.h"

namespace zelmora {
namespace {

std::array<std::uint8_t, sysdat1_layout::size>& memory_copy() {
    static std::array<std::uint8_t, sysdat1_layout::size> record{};
    return record;
}

}  // namespace

std::string read_node_main_path(std::string_view system_directory) {
    SharedFile& file = bbs_data_files().node_config;
    file.open(join_path(system_directory, "SYSDAT2.DAT"));
    file.require_records(1);
    file.read_record(1);
    std::string path = field_text(file.record(), sysdat2_layout::node_main_path,
                                  sysdat2_layout::node_main_path_width);
    file.close();
    return path;
}

const std::array<std::uint8_t, sysdat1_layout::size>& system_record() {
    return memory_copy();
}

std::string bbs_name_of_system() {
    return field_text(memory_copy(), sysdat1_layout::bbs_name, sysdat1_layout::bbs_name_width);
}

std::string sysop_name_of_system() {
    return field_text(memory_copy(), sysdat1_layout::sysop_name, sysdat1_layout::sysop_name_width);
}

void load_system_record() {
    SharedFile& file = bbs_data_files().system_config;
    file.open(main_path_file("SYSDAT1.DAT"));
    file.require_records(1);
    file.read_record(1);
    std::copy(file.record().begin(), file.record().end(), memory_copy().begin());
    file.close();
}

void count_posted_message() {
    SharedFile& file = bbs_data_files().system_config;
    file.open(main_path_file("SYSDAT1.DAT"));
    file.require_records(1);
    file.update_record(1, sysdat1_layout::count_message);
    file.close();
}

void reset_system_record() {
    memory_copy().fill(0);
}

}  // namespace zelmora
