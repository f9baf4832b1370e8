#pragma once
// The configuration check's look at the board: where SYSDAT2.DAT was looked
// for and found, the main path it names, the data files a run opens, the
// conferences and languages the board offers, and whether its file system
// takes record locks. Everything is read, nothing opened for writing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/check_report.h"

namespace zelmora {

struct BoardFindings {
    bool found = false;     // SYSDAT2.DAT, its main path, SYSDAT1.DAT and MCONF.DAT are there
    std::string main_path;  // ending in a separator; empty when not found
    std::string bbs_name;   // from SYSDAT1.DAT
    std::string sysop_name;
    int conference_count = 0;  // records of MWORK\MCONF.DAT
    // Ended lines of NWORK\LANGUAGE.MNU; nothing when the board has none.
    std::optional<int> language_count;
};

// `hint` is the configuration's Node Main, `home_dir` the program's
// directory, as a run looks for the board.
BoardFindings check_board(std::string_view hint, std::string_view home_dir, CheckReport& report);

// The board's directories a run writes in, and the file system's record
// locks: called once the board is found.
void check_board_access(const BoardFindings& board, bool writes_bulletins, CheckReport& report);

}  // namespace zelmora
