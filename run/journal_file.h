#pragma once
// The run journal's file: read whole at the start of a run, then appended
// one entry (or one group of entries) at a time with a single write. An
// entry that an action must not go ahead without is synced to the disk
// before the run goes on, as the message base is; the others are handed to
// the kernel at once, which keeps them through a killed process, and reach
// the disk with the next sync.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/binary_file.h"
#include "run/run_journal.h"

namespace zelmora {

// The journal's file name for a configuration path: the log's name with
// ".jnl" for ".log", so that both sit side by side in the program's
// directory (ZELMORA.INI: ZELMORA.log and ZELMORA.jnl, upper-cased when
// created).
std::string journal_file_name(const std::string& ini_path);

struct LoadedJournal {
    RunJournal journal;
    bool exists = false;          // false: no journal yet (a first run, or it was deleted)
    std::size_t good_length = 0;  // bytes of whole lines; a torn tail follows
    bool torn_tail = false;
    std::string host_path;
};

struct JournalLoad {
    std::optional<LoadedJournal> loaded;  // nothing when it cannot be trusted
    // The one-line report otherwise: the host path, what is wrong, and how to
    // start afresh.
    std::string error;
};

// Reads the journal at a DOS or host path. A missing file is an empty
// journal that does not exist yet; an unreadable or damaged one is an error.
JournalLoad load_journal(std::string_view path);

// Whether an appended entry is on the disk when append() returns, or only
// with the kernel (safe from a killed process, not from a power cut) until
// the next synced append or sync() takes it there with everything before it.
enum class Durability { synced, unsynced };

// Appends entries to the journal.
class JournalAppender {
  public:
    // Opens (creating the file with its header line when it does not exist),
    // after cutting a torn last line off. False on failure; error() says why.
    bool open(std::string_view path, const LoadedJournal& loaded);
    // Appends one entry (its text, without check or line end). False when it
    // could not be written or synced; error() says why.
    bool append(std::string_view text, Durability durability = Durability::synced);
    // Appends the entries with one write and syncs them with one sync.
    bool append_all(const std::vector<std::string>& texts);
    bool is_open() const { return file_.is_open(); }
    const std::string& error() const { return error_; }

  private:
    bool write_line(std::string_view line, Durability durability);

    platform::BinaryFile file_;
    std::string path_;
    std::string error_;
};

// Replaces the journal's contents with the given journal (used to drop old
// runs). False with *error set to the report when it could not be done; the
// file is then as it was.
bool rewrite_journal(std::string_view path, const RunJournal& journal, std::string* error);

// How many days of runs the journal keeps before older ones are dropped.
inline constexpr int journal_days_kept = 62;

}  // namespace zelmora
