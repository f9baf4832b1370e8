#include "bbs/data_files.h"

#include <array>
#include <cstdlib>
#include <limits>
#include <optional>

#include "bbs/bbs_paths.h"
#include "bbs/record_failure.h"
#include "bbs/system_files.h"
#include "platform/fatal_error.h"

namespace zelmora {
namespace {

std::int16_t count_of(const SharedFile& file) {
    const long count = file.record_count();
    // The counts are 16-bit on the BBS; a file beyond that is not one it wrote.
    return static_cast<std::int16_t>(count > std::numeric_limits<std::int16_t>::max()
                                         ? std::numeric_limits<std::int16_t>::max()
                                         : count);
}

std::array<SharedFile*, 9> every_file(BbsDataFiles& files) {
    return {&files.system_config, &files.node_config, &files.users,
            &files.user_index,    &files.alias_index, &files.user_mail,
            &files.user_flags,    &files.conferences, &files.file_areas};
}

}  // namespace

void BbsDataFiles::close_all() {
    for (SharedFile* file : every_file(*this))
        file->release();
}

void BbsDataFiles::close_checked() {
    // Each file has its close before a failure ends the program: the others
    // may still store what they were given.
    const SharedFile* failed = nullptr;
    int error = 0;
    for (SharedFile* file : every_file(*this)) {
        const std::optional<int> closed = file->checked_close();
        if (closed && failed == nullptr) {
            failed = file;
            error = *closed;
        }
    }
    if (failed == nullptr) return;
    platform::set_fatal_error_cause(close_failure_line(failed->name(), error));
    fatal_error("Unable to write: %s", failed->name().c_str());
}

std::string main_path_file(const Board& board, std::string_view directory, std::string_view name) {
    return join_path(join_path(board.paths.main_path, directory), name);
}

std::string main_path_file(const Board& board, std::string_view name) {
    return join_path(board.paths.main_path, name);
}

void open_bbs_files(Board& board) {
    BbsDataFiles& files = board.files;

    // SYSDAT1.DAT exists by now (the BBS was located by it): its file system
    // is the one the nodes share.
    detect_share(main_path_file(board, "SYSDAT1.DAT"));

    load_system_record(board);

    files.conferences.open(main_path_file(board, "MWORK", "MCONF.DAT"));
    board.paths.conference_count = count_of(files.conferences);
    files.conferences.close();

    files.file_areas.open(main_path_file(board, "MWORK", "FAREA.DAT"));
    board.paths.file_area_count = count_of(files.file_areas);
    files.file_areas.close();

    files.users.open(main_path_file(board, "MWORK", "USERS.DAT"));
    files.user_mail.open(main_path_file(board, "MWORK", "USERS.SPM"));
    files.user_flags.open(main_path_file(board, "MWORK", "USERS.SPF"));
    files.user_index.open(main_path_file(board, "MWORK", "USERS.IDX"));
    files.alias_index.open(main_path_file(board, "MWORK", "ALIAS.IDX"));
    files.alias_index_usable.reset();
}

void close_bbs_files(Board& board) {
    board.files.close_all();
}

}  // namespace zelmora
