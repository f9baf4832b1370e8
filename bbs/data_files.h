#pragma once
// The BBS a node belongs to as one value: its places, its data files (one
// SharedFile per file kind) and the system record read at start-up. It is
// made once, when the BBS is located, and passed to everything that reads or
// writes a BBS file.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bbs/bbs_paths.h"
#include "bbs/shared_file.h"
#include "bbs/system_records.h"
#include "bbs/user_record.h"

namespace zelmora {

struct BbsDataFiles {
    SharedFile system_config{sysdat1_layout::size};     // SYSDAT1.DAT in the main path
    SharedFile node_config{sysdat2_layout::size};       // SYSDAT2.DAT in a node's directory
    SharedFile users{user_layout::size};                // MWORK\USERS.DAT
    SharedFile user_index{index_layout::size};          // MWORK\USERS.IDX
    SharedFile alias_index{index_layout::size};         // MWORK\ALIAS.IDX
    SharedFile user_mail{mail_layout::size};            // MWORK\USERS.SPM
    SharedFile user_flags{user_flag_file_record_size};  // MWORK\USERS.SPF
    SharedFile conferences{conference_record_size};     // MWORK\MCONF.DAT
    SharedFile file_areas{file_area_record_size};       // MWORK\FAREA.DAT
    // Whether ALIAS.IDX is a table the size of USERS.IDX; decided at the
    // first name look-up after the files were opened.
    std::optional<bool> alias_index_usable;

    // At the end of the program (and between tests): closes every file
    // without a word, for nobody is left to hear of a failed close.
    void close_all();
    // At the end of a run: closes every file, and then, when the close of
    // one the run wrote to failed (a network share that reports a delayed
    // write error there), ends the program with "Unable to write: %s" for
    // the first of them, its host path and the system's reason after the
    // box, as a failed close of the message base does.
    void close_checked();
};

struct Board {
    BbsPaths paths;
    BbsDataFiles files;
    // SYSDAT1.DAT record 1 as read at start-up; all zero before.
    std::array<std::uint8_t, sysdat1_layout::size> system_record{};
};

// A file under the main path: main path, then each part joined in turn, so
// that a host main path gets '/' between the parts as a DOS one gets '\'.
std::string main_path_file(const Board& board, std::string_view directory, std::string_view name);
std::string main_path_file(const Board& board, std::string_view name);

// The start-up of a run, after the main path has been checked: decides
// whether locks are taken, reads SYSDAT1.DAT record 1 into memory, counts the
// conferences and file areas, and opens the user files, which then stay open
// until the run's end closes them (BbsDataFiles::close_checked), or
// close_bbs_files(), or the board's end. A SYSDAT1.DAT without a whole record ends the program
// with "Possibly Corrupted Data File: %s"; any of the files that cannot be
// opened or created ends it with "Unable to open: %s".
void open_bbs_files(Board& board);

// Closes every BBS file still open.
void close_bbs_files(Board& board);

}  // namespace zelmora
