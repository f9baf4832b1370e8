/*
 * Follows the chain that leads to a board: a node file gives the main path, the main path gives
 * the system and conference files, and these give the names and counts in BoardFindings. Each link
 * needs the one before it, so check_board returns at the first broken link after adding a problem
 * to the caller's report. Once the chain holds, the remaining data files are probed one by one and
 * their problems no longer stop the walk. check_board_access comes second: it builds its paths on
 * the main path found here.
 */
#include "app/board_check.h"

#include <cstring>
#include <vector>

#include "bbs/bbs_paths.h"
#include "bbs/record_fields.h"
#include "bbs/shared_file.h"
#include "bbs/system_records.h"
#include "config/node_file_search.h"
#include "config/path_reasons.h"
#include "platform/binary_file.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/path_probe.h"
#include "platform/region_lock.h"
#include "platform/text_file.h"

namespace zelmora {

namespace {

using platform::EntryKind;

constexpr std::string_view label = "BBS";

// LANGUAGE.MNU lines are read in pieces of this size, as the run reads them.
constexpr std::size_t language_line_limit = 159;

// The first `size` bytes of a file, or nothing when it holds fewer.
std::optional<std::vector<std::uint8_t>> first_record(std::string_view path, std::size_t size) {
    platform::BinaryFile file;
    if (!file.open(path, "rb")) return std::nullopt;
    std::vector<std::uint8_t> bytes(size);
    // A short read counts as no record at all, so callers can take fields at any offset within
    // `size` without a length check of their own. Bytes beyond `size` are ignored.
    if (file.read_at(bytes.data(), size, 0) != size) return std::nullopt;
    return bytes;
}

// Nothing and 0 mean different things to the language check. A menu that is absent or does not
// open gives nothing, which stands for the default language alone; a menu that opens but holds no
// ended line gives 0.
std::optional<int> count_languages(const std::string& main_path) {
    const std::string path = join_path(join_path(main_path, "NWORK"), "LANGUAGE.MNU");
    if (platform::probe_path(path).kind != EntryKind::file) return std::nullopt;
    platform::TextFile file;
    if (!file.open(path, platform::TextFile::Mode::read)) return std::nullopt;
    // A line counts once a line feed has ended it; a long one comes in
    // pieces, each of which the run counts as a line.
    int count = 0;
    while (const std::optional<platform::TextLine> line = file.read_line(language_line_limit)) {
        // An ended line of 400 characters arrives as pieces of 159, 159 and 82 and adds three: two
        // for their full length, one for the line feed. The same 82 characters at the end of the
        // file, with no line feed, add nothing.
        if (line->ended || line->text.size() == language_line_limit) ++count;
    }
    return count;
}

// A data file the run opens for reading and writing, and creates when it is
// missing.
void check_data_file(const std::string& main_path, std::string_view directory,
                     std::string_view name, CheckReport& report) {
    // An empty directory means the file lies in the main path itself, as SYSDAT1.DAT does.
    const std::string path = directory.empty() ? join_path(main_path, name)
                                               : join_path(join_path(main_path, directory), name);
    const platform::PathProbe probe = platform::probe_path(path);
    const std::string shown = shown_path(path, probe);
    const std::string file_label = "BBS file " + std::string(name);
    switch (probe.kind) {
        case EntryKind::file:
            // The refusal is an error number that strerror turns into the reason shown; no value
            // means that writing is not refused.
            if (const std::optional<int> refusal = platform::write_refusal(path)) {
                report.problem(file_label, "the board's file " + shown +
                                               " cannot be written by this user (" +
                                               std::strerror(*refusal) + ")");
                return;
            }
            report.item(file_label,
                        shown + ": " + found_there(path, probe) + ", readable and writable");
            return;
        case EntryKind::missing: {
            const std::string dir = directory.empty() ? main_path : join_path(main_path, directory);
            // There is no file to ask about, so the question moves to the directory that would
            // hold it. If that can be written the missing file is only an item, and the run is not
            // held up by it.
            if (!platform::write_refusal(dir)) {
                report.item(file_label, shown + ": missing; a run creates it empty");
                return;
            }
            report.problem(file_label, "the board's file " + shown +
                                           " is missing, and this user cannot create it");
            return;
        }
        case EntryKind::directory:
            report.problem(file_label, "the board's file " + shown + " is a directory");
            return;
        case EntryKind::unreadable:
        case EntryKind::no_drive:
            // Both kinds leave the switch for the shared problem below, where found_there supplies
            // the wording.
            break;
    }
    report.problem(file_label, "the board's file " + shown + " is " + found_there(path, probe));
}

// Tries the candidates in their given order and takes the first that is a file; a directory of
// that name is passed over. Each miss leaves its own line in the report, and not_found_reason
// relies on those lines when it speaks of "the places above".
std::optional<std::string> find_node(std::string_view hint, std::string_view home_dir,
                                     CheckReport& report) {
    for (const std::string& candidate : node_file_candidates(hint, home_dir)) {
        const platform::PathProbe probe = platform::probe_path(candidate);
        if (probe.kind == EntryKind::file) {
            report.item(label, "SYSDAT2.DAT found at " + shown_path(candidate, probe));
            return candidate;
        }
        report.item(label, "looked for SYSDAT2.DAT at " + shown_path(candidate, probe) + ": " +
                               found_there(candidate, probe));
    }
    return std::nullopt;
}

std::string directory_of(std::string_view path) {
    // The separator is kept so that a file name can be appended directly. With the last one at
    // index 6, the first 7 characters are returned; with none, the result is empty and the name
    // stands alone.
    const std::size_t separator = platform::last_separator(path);
    return std::string(path.substr(0, separator == std::string_view::npos ? 0 : separator + 1));
}

std::string not_found_reason(std::string_view hint) {
    std::string reason = "the BBS was not found: no SYSDAT2.DAT in any of the places above";
    if (hint.empty()) reason += "; no Node Main names the board's directory";
    // Where the sysop expects the board: the directory he named, or the
    // place every board has by default.
    const std::string expected = hint.empty() ? std::string(default_node_file) : node_file_in(hint);
    if (const std::optional<std::string> why = drive_map_hint(expected)) reason += "; " + *why;
    return reason;
}

}  // namespace

// Callers must test `found`, not `main_path`: the path is filled in as soon as the node file names
// it, and a later step can still fail and return with `found` false. A true `found` does not mean
// that the report passed either, since the data files are checked after it is set.
BoardFindings check_board(std::string_view hint, std::string_view home_dir, CheckReport& report) {
    BoardFindings board;
    const std::optional<std::string> node = find_node(hint, home_dir, report);
    if (!node) {
        report.problem(label, not_found_reason(hint));
        return board;
    }
    const auto node_record = first_record(*node, sysdat2_layout::size);
    if (!node_record) {
        report.problem(label, *node + " is too short to hold a node's record of " +
                                  std::to_string(sysdat2_layout::size) + " bytes");
        return board;
    }
    // first_record has returned exactly sysdat2_layout::size bytes by now, which this fixed-width
    // field is read from.
    const std::string main = field_text(*node_record, sysdat2_layout::node_main_path,
                                        sysdat2_layout::node_main_path_width);
    if (main.empty()) {
        report.problem(label, directory_of(*node) + "SYSDAT2.DAT names no main path");
        return board;
    }
    board.main_path = as_directory(main);
    const platform::PathProbe main_probe = platform::probe_path(board.main_path);
    report.item(label, "main path " + shown_path(board.main_path, main_probe) + ": " +
                           found_there(board.main_path, main_probe));

    const std::string sysdat1 = join_path(board.main_path, "SYSDAT1.DAT");
    const std::string mconf = join_path(join_path(board.main_path, "MWORK"), "MCONF.DAT");
    // Both files are looked at before giving up, so a board that lacks the two of them gets two
    // reasons in one check rather than one per attempt.
    bool whole = true;
    for (const std::string& path : {sysdat1, mconf}) {
        const platform::PathProbe probe = platform::probe_path(path);
        if (probe.kind == EntryKind::file) continue;
        std::string reason = "the BBS was not found: its main path " + board.main_path + " lacks " +
                             shown_path(path, probe) + ", " + found_there(path, probe);
        // A drive map hint is sought only when nothing is there. If a directory or an unreadable
        // entry answers, found_there already says what is wrong.
        if (probe.kind == EntryKind::missing) {
            if (const std::optional<std::string> why = drive_map_hint(path)) reason += "; " + *why;
        }
        report.problem(label, reason);
        whole = false;
    }
    if (!whole) return board;

    // Read before `found` is set, so a found board has had its name and sysop fields filled from a
    // full record. Either may still be empty text, and the settings then take that empty text as
    // their default.
    const auto system = first_record(sysdat1, sysdat1_layout::size);
    if (!system) {
        report.problem(label, sysdat1 + " is too short to hold the board's record of " +
                                  std::to_string(sysdat1_layout::size) + " bytes");
        return board;
    }
    board.bbs_name = field_text(*system, sysdat1_layout::bbs_name, sysdat1_layout::bbs_name_width);
    board.sysop_name =
        field_text(*system, sysdat1_layout::sysop_name, sysdat1_layout::sysop_name_width);
    report.item(label, "\"" + board.bbs_name + "\", sysop " + board.sysop_name);

    // Found: a run would get this far. The files it opens next are
    // checked one by one, each a reason of its own when it fails.
    board.found = true;
    check_data_file(board.main_path, "", "SYSDAT1.DAT", report);
    for (const std::string_view name : {"MCONF.DAT", "FAREA.DAT", "USERS.DAT", "USERS.SPM",
                                        "USERS.SPF", "USERS.IDX", "ALIAS.IDX"})
        check_data_file(board.main_path, "MWORK", name, report);
    // The division drops a partial record at the end: a file of two and a half records gives 2
    // conferences. If the status cannot be had, the count stays 0, which reads the same as an
    // empty file.
    if (const auto status = platform::file_status(mconf))
        board.conference_count =
            static_cast<int>(status->size / static_cast<std::int64_t>(conference_record_size));
    board.language_count = count_languages(board.main_path);
    return board;
}

// Adds a problem for a directory the run must write in and cannot. The record lock answers are
// items in all three cases, so they inform the sysop but do not change the exit code.
void check_board_access(const BoardFindings& board, bool writes_bulletins, CheckReport& report) {
    // `needed` decides the weight of the same finding: a problem that stops the run when true, a
    // plain item when false. `purpose` completes the phrase "so a run cannot ...".
    const auto directory = [&](std::string_view name, std::string_view purpose, bool needed) {
        const std::string path = as_directory(join_path(board.main_path, name));
        const platform::PathProbe probe = platform::probe_path(path);
        const std::string item_label = "Write access to " + std::string(name);
        const std::string shown = shown_path(path, probe);
        std::string trouble;
        // The kind is settled first, so the write question is put only to something known to be a
        // directory.
        if (probe.kind != EntryKind::directory) {
            trouble = "the board's " + std::string(name) + " directory " + shown + " is " +
                      found_there(path, probe) + ", so a run cannot " + std::string(purpose);
        } else if (const std::optional<int> refusal = platform::write_refusal(path)) {
            trouble = "the board's " + std::string(name) + " directory " + shown +
                      " is not writable by this user (" + std::strerror(*refusal) +
                      "), so a run cannot " + std::string(purpose);
        } else {
            report.item(item_label, shown + ": writable");
            return;
        }
        if (needed)
            report.problem(item_label, trouble);
        else
            report.item(item_label, trouble + "; no bulletin template is set, so it writes none");
    };
    directory("MWORK", "post the e-mails or mark who was reminded", true);
    // DISPLAY matters only to a run with a logon or expiry template. Without one, an unwritable
    // directory is mentioned and the check can still pass.
    directory("DISPLAY", "write the logon bulletins", writes_bulletins);

    const std::string sysdat1 = join_path(board.main_path, "SYSDAT1.DAT");
    // The answer has three states: no value when the file could not be asked, then true or false
    // for the file system's reply. The empty case must be tested before the value is read.
    const std::optional<bool> locks = platform::region_locks_supported_at(sysdat1);
    const std::optional<platform::FileSystemKind> kind =
        platform::directory_file_system(board.main_path);
    std::string where = "the file system of " + board.main_path;
    // An unknown file system kind holds no value and so compares unequal to `remote`; the note is
    // then left out.
    if (kind == platform::FileSystemKind::remote) where += " (a network file system)";
    if (!locks)
        report.item("Record locks",
                    "could not be asked: " + sysdat1 + " does not open for reading");
    else if (*locks)
        report.item("Record locks",
                    where + " takes them; every record a run reads or writes is locked");
    else
        report.item("Record locks", where +
                                        " does not take them; a run reads and writes records "
                                        "unlocked, so the nodes must not run during it");
}

}  // namespace zelmora
