#pragma once
// The BBS data files: one process-wide SharedFile per file kind, the
// start-up that opens them for a run, and their close at exit.

#include <optional>
#include <string>
#include <string_view>

#include "bbs/shared_file.h"
#include "bbs/system_records.h"
#include "bbs/user_record.h"

namespace zelmora {

struct BbsDataFiles {
    SharedFile system_config{sysdat1_layout::size};          // SYSDAT1.DAT in the main path
    SharedFile node_config{sysdat2_layout::size};            // SYSDAT2.DAT in a node's directory
    SharedFile users{user_layout::size};                     // MWORK\USERS.DAT
    SharedFile user_index{index_layout::size};               // MWORK\USERS.IDX
    SharedFile alias_index{index_layout::size};              // MWORK\ALIAS.IDX
    SharedFile user_mail{mail_layout::size};                 // MWORK\USERS.SPM
    SharedFile user_flags{user_flag_file_record_size};       // MWORK\USERS.SPF
    SharedFile conferences{conference_record_size};          // MWORK\MCONF.DAT
    SharedFile message_headers{message_header_record_size};  // MWORK\M%04d.HDR
    SharedFile file_areas{file_area_record_size};            // MWORK\FAREA.DAT
    // Whether ALIAS.IDX is a table the size of USERS.IDX; decided at the
    // first name look-up after the files were opened.
    std::optional<bool> alias_index_usable;

    void close_all();
};

BbsDataFiles& bbs_data_files();

// A file under the main path: main path, then each part joined in turn, so
// that a host main path gets '/' between the parts as a DOS one gets '\'.
std::string main_path_file(std::string_view directory, std::string_view name);
std::string main_path_file(std::string_view name);

// The start-up of a run, after the main path has been checked: decides
// whether locks are taken, reads SYSDAT1.DAT record 1 into memory, counts the
// conferences and file areas, and opens the user files, which then stay open
// until close_bbs_files() or the end of the program. The first call arranges
// the close at exit. A SYSDAT1.DAT without a whole record ends the program
// with "Possibly Corrupted Data File: %s"; any of the files that cannot be
// opened or created ends it with "Unable to open: %s".
void open_bbs_files();

// Closes every BBS file still open.
void close_bbs_files();

// For tests: closes everything and forgets the paths and the SYSDAT1 record
// in memory, as before the BBS was located.
void reset_bbs_data();

}  // namespace zelmora
