#pragma once
// The BBS's system files: SYSDAT2.DAT names a node's main path, SYSDAT1.DAT
// carries the board's names and its message counter.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "bbs/system_records.h"

namespace zelmora {

// Reads the main path named by SYSDAT2.DAT in the given directory (record
// 1; the file is closed again). A file without a whole record ends the
// program with "Possibly Corrupted Data File: %s".
std::string read_node_main_path(std::string_view system_directory);

struct Board;

// The names in SYSDAT1.DAT record 1 as read at start-up.
std::string bbs_name_of_system(const Board& board);
std::string sysop_name_of_system(const Board& board);

// Adds one to the board's message counter in SYSDAT1.DAT, reading the record
// afresh and writing it back under one lock, so that what the nodes changed
// since the start-up survives. The file stays open from the first count on
// (board.files.system_config; closing it is the caller's, at the end of the
// run); once the record is locked, the name is looked up again and a file
// that no longer holds it is closed and the name opened afresh.
void count_posted_message(Board& board);

// Part of the start-up (open_bbs_files): reads record 1 into memory.
void load_system_record(Board& board);

}  // namespace zelmora
