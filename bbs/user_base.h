#pragma once
// The user base: the user records of MWORK\USERS.DAT, the name and alias
// indexes (hash tables with linear probing) and the per-conference mail
// records of MWORK\USERS.SPM, in the files of a Board (open_bbs_files).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/shared_file.h"
#include "bbs/user_record.h"

namespace zelmora {

// Records in USERS.DAT.
struct Board;

long user_count(const Board& board);

// Record n (1 <= n <= user_count()) as the file holds it now.
UserRecord read_user(Board& board, long n);

// A name's entry in an index file.
struct IndexSlot {
    std::int32_t slot = 0;         // 1-based
    std::int32_t user_number = 0;  // the low 16 bits of the stored number
};

// The entry of `name` in an index file, compared without regard to case;
// none when it is not there. The probe starts at the name's home slot and
// ends at a free slot, at the end of a file shorter than the full table (a
// slot that cannot be read is free), or after every slot has been probed once.
std::optional<IndexSlot> find_index_slot(SharedFile& index, std::string_view name);

// The user number of the name in USERS.IDX, or else in ALIAS.IDX; none when
// it is in neither.
std::optional<std::int32_t> find_user_number(Board& board, std::string_view name);

// Whether a name belongs to a user: its slot, or none. The name is cut to 61
// characters and normalised first; ALIAS.IDX is consulted only when it is a
// table of the same size as USERS.IDX (decided at the first call after the
// files were opened).
std::optional<std::int32_t> find_user_slot(Board& board, std::string_view name);
// The same look-up, with the user number stored in the entry found as well,
// for a caller that needs both of one name.
std::optional<IndexSlot> find_user_entry(Board& board, std::string_view name);

// The bookkeeping of one posted e-mail: the sender's count of posted
// messages and the recipient's mail counter in the conference go up by one.
// Each record is read, changed and written under one lock, so a node's
// change made at the same moment is not undone. A name that is in no index,
// or a stored number or conference with no record behind it, is not
// credited.
void credit_posted_mail(Board& board, std::string_view sender, std::string_view recipient,
                        std::int16_t conference);
// Its two halves, for a run that records each as done on its own.
void credit_sender_posting(Board& board, std::string_view sender);
// The sender's half for a user number already looked up (an IndexSlot's).
void credit_user_posting(Board& board, std::int32_t user_number);
void credit_recipient_mail(Board& board, std::string_view recipient, std::int16_t conference);

// The last-call texts of every user, read in one pass without taking the
// records' locks, so a node holding one never holds this up. Only for
// judging whether the clock is plausible, which a torn record cannot
// mislead (one odd date among many); nothing read here is ever written back.
std::vector<std::string> last_call_texts_unlocked(const Board& board);

}  // namespace zelmora
