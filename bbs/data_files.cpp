#include "bbs/data_files.h"

#include <cstdlib>
#include <limits>
#include <mutex>

#include "bbs/bbs_paths.h"
#include "bbs/system_files.h"
#include "bbs/user_base.h"

namespace zelmora {
namespace {

std::int16_t count_of(const SharedFile& file) {
    const long count = file.record_count();
    // The counts are 16-bit on the BBS; a file beyond that is not one it wrote.
    return static_cast<std::int16_t>(count > std::numeric_limits<std::int16_t>::max()
                                         ? std::numeric_limits<std::int16_t>::max()
                                         : count);
}

void close_at_exit() {
    close_bbs_files();
}

}  // namespace

void BbsDataFiles::close_all() {
    // At the end of the program (and between tests): nobody is left to hear
    // of a failed close.
    for (SharedFile* file :
         {&system_config, &node_config, &users, &user_index, &alias_index, &user_mail, &user_flags,
          &conferences, &message_headers, &file_areas}) {
        file->release();
    }
}

BbsDataFiles& bbs_data_files() {
    static BbsDataFiles files;
    return files;
}

std::string main_path_file(std::string_view directory, std::string_view name) {
    return join_path(join_path(bbs_paths().main_path, directory), name);
}

std::string main_path_file(std::string_view name) {
    return join_path(bbs_paths().main_path, name);
}

void open_bbs_files() {
    BbsDataFiles& files = bbs_data_files();
    // Registered after the files exist, so it runs before they are destroyed.
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(close_at_exit); });

    // SYSDAT1.DAT exists by now (the BBS was located by it): its file system
    // is the one the nodes share.
    detect_share(main_path_file("SYSDAT1.DAT"));

    load_system_record();

    files.conferences.open(main_path_file("MWORK", "MCONF.DAT"));
    bbs_paths().conference_count = count_of(files.conferences);
    files.conferences.close();

    files.file_areas.open(main_path_file("MWORK", "FAREA.DAT"));
    bbs_paths().file_area_count = count_of(files.file_areas);
    files.file_areas.close();

    files.users.open(main_path_file("MWORK", "USERS.DAT"));
    files.user_mail.open(main_path_file("MWORK", "USERS.SPM"));
    files.user_flags.open(main_path_file("MWORK", "USERS.SPF"));
    files.user_index.open(main_path_file("MWORK", "USERS.IDX"));
    files.alias_index.open(main_path_file("MWORK", "ALIAS.IDX"));
    reset_user_base();
}

void close_bbs_files() {
    bbs_data_files().close_all();
}

void reset_bbs_data() {
    close_bbs_files();
    reset_bbs_paths();
    reset_system_record();
    reset_user_base();
}

}  // namespace zelmora
