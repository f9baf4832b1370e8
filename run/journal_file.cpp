/*
 * Names, reads, extends and rewrites the run journal on disk. load_journal() reads the whole file,
 * has it parsed and hands back either a LoadedJournal or an error text. JournalAppender::open()
 * needs that LoadedJournal to know where the good lines end, and append() then adds one synced
 * line at a time. rewrite_journal() replaces the whole contents instead.
 */
#include "run/journal_file.h"

#include <cerrno>
#include <cstring>

#include "platform/dos_path.h"
#include "platform/file_replace.h"
#include "platform/printable_text.h"

namespace zelmora {

namespace {

// A journal is pruned to a few weeks of runs: anything near this size is not
// one this program wrote.
constexpr std::int64_t largest_journal = 16 * 1024 * 1024;

std::string reason(int error) {
    return std::strerror(error);
}

std::string afresh(const std::string& host) {
    return "Nothing was written. To start afresh, move it aside (mv '" + host + "' '" + host +
           ".old'); the next run then remembers no earlier night.";
}

}  // namespace

std::string journal_file_name(const std::string& ini_path) {
    std::string name(platform::file_name_part(ini_path));
    // Twelve characters is a full 8.3 name with its dot; "BOARD.INI" becomes "BOARD.jnl".
    name = name.substr(0, 12);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name + ".jnl";
}

JournalLoad load_journal(std::string_view path) {
    JournalLoad result;
    platform::BinaryFile file;
    if (!file.open(path, "rb")) {
        // A file that does not exist is no failure: the caller gets a LoadedJournal that holds
        // only the path, not an error.
        if (file.error() == ENOENT) {
            LoadedJournal none;
            none.host_path = platform::resolve_path(path).host;
            result.loaded = std::move(none);
            return result;
        }
        // The host path, not the DOS one: the way to start afresh is a shell
        // command, and the DOS form of a name not yet created keeps its
        // lower-case extension.
        const std::string host = platform::printable_text(platform::resolve_path(path).host);
        result.error = "The run journal " + host + " cannot be read: " + reason(file.error()) +
                       ". " + afresh(host);
        return result;
    }
    // The raw path goes into the result; messages use the printable form.
    const std::string host = file.host_path();
    const std::string shown_host = platform::printable_text(host);
    const std::int64_t length = file.length();
    // Checked before the buffer is made, so a negative length never turns into a huge size and a
    // file picked by mistake is not pulled into memory.
    if (length < 0 || length > largest_journal) {
        result.error = "The run journal " + shown_host +
                       (length < 0 ? " cannot be read: " + reason(file.error())
                                   : std::string(" is far too large to be one")) +
                       ". " + afresh(shown_host);
        return result;
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    // A short read counts as a failure, since parsing part of the file could drop nights without a
    // word. When the file reports no error code, EIO gives the message a reason.
    if (file.read_at(bytes.data(), bytes.size(), 0) != bytes.size()) {
        result.error = "The run journal " + shown_host +
                       " cannot be read: " + reason(file.error() != 0 ? file.error() : EIO) + ". " +
                       afresh(shown_host);
        return result;
    }
    JournalParse parsed = parse_journal(bytes);
    // A damaged line stops the load, while a torn tail is only passed on, with good_length telling
    // open() where to cut.
    if (parsed.damaged_line) {
        result.error = "The run journal " + shown_host + " is damaged at line " +
                       std::to_string(*parsed.damaged_line) + ": " + parsed.damage + ". " +
                       afresh(shown_host);
        return result;
    }
    LoadedJournal loaded;
    loaded.journal = std::move(parsed.journal);
    loaded.exists = true;
    loaded.good_length = parsed.good_length;
    loaded.torn_tail = parsed.torn_tail;
    loaded.host_path = host;
    result.loaded = std::move(loaded);
    return result;
}

bool JournalAppender::open(std::string_view path, const LoadedJournal& loaded) {
    path_ = platform::printable_text(std::string(path));
    error_.clear();
    // In append mode each write goes to the end of the file, so after a cut the next line follows
    // directly on the last good one.
    if (!file_.open(path, "a+b")) {
        error_ =
            "The run journal " + path_ + " cannot be opened for writing: " + reason(file_.error());
        return false;
    }
    path_ = platform::printable_text(file_.host_path());
    const std::int64_t length = file_.length();
    // What a crash left of a line is cut off, so the next line starts clean.
    if (loaded.exists && length > static_cast<std::int64_t>(loaded.good_length) &&
        !file_.truncate(static_cast<std::int64_t>(loaded.good_length))) {
        error_ = "The run journal " + path_ + " cannot be written: " + reason(file_.error());
        (void)file_.close();  // already failed; the report says why
        return false;
    }
    // With no good bytes there is no whole header either, so the file is emptied and given a new
    // one before any other line.
    if (!loaded.exists || loaded.good_length == 0) {
        if (!file_.truncate(0) || !write_synced(journal_line(journal_header))) {
            // write_synced() leaves its own message; error_ is still empty here only when
            // truncate() failed.
            if (error_.empty())
                error_ =
                    "The run journal " + path_ + " cannot be written: " + reason(file_.error());
            (void)file_.close();  // already failed; the report says why
            return false;
        }
    }
    return true;
}

bool JournalAppender::append(std::string_view text) {
    return write_synced(journal_line(text));
}

bool JournalAppender::write_synced(std::string_view line) {
    if (!file_.is_open()) {
        error_ = "The run journal " + path_ + " is not open";
        return false;
    }
    // Both the full write and the sync must succeed before a line counts as recorded.
    if (file_.write(line.data(), 1, line.size()) != line.size() || !file_.sync()) {
        error_ = "The run journal " + path_ +
                 " cannot be written: " + reason(file_.error() != 0 ? file_.error() : EIO);
        return false;
    }
    return true;
}

bool rewrite_journal(std::string_view path, const RunJournal& journal, std::string* error) {
    int code = 0;
    if (platform::replace_file_contents(path, journal_file_text(journal), &code)) return true;
    if (error != nullptr)
        *error = "The run journal " + platform::printable_text(std::string(path)) +
                 " cannot be rewritten: " + reason(code);
    return false;
}

}  // namespace zelmora
