/*
 * Builds the usage and help texts from two constant tables of lines and writes them to a stream.
 * Both tables pass through one joining function, and the help text is the usage text with the host
 * table after it, so a line added to the first table appears in both outputs.
 */
#include "app/usage.h"

#include <span>
#include <string_view>

#include "zelmora/version.h"

namespace zelmora {

namespace {

// Entries carry no closing newline, because lines_of adds it; a leading \n therefore puts a blank
// line above the entry. ZELMORA_VERSION has to be a string literal, since it is joined to its
// neighbours at compile time.
constexpr std::string_view usage_lines[] = {
    "\n * Zelmora/TriBBS v" ZELMORA_VERSION "  Automated subscription renewal reminder.",
    "   Native Linux edition.",
    "---------------------------------------------------------------------------",
    "Usage: ZELMORA [fpath] [switches]",
    "\n[fpath]    Use configuration file specified by \"[fpath]\".  If filename",
    "           is omitted from \"[fpath]\", Zelmora will look for ",
    "           \"ZELMORA.INI\" in path specified by \"[fpath]\".",
    "\n[switches]",
    "\n\t-?         This help.",
    "\t-S         Run setup.",
    "\t-1         Initial run - this is only used the first time Zelmora",
    "\t           is run.  It will post reminders to all expiring users",
    "\t           regardless of when they last logged on.",
    "\t-F         Fake run - Do everything except physically write files.",
    "\t-#<conf#>  Conference number in which to post e-mail notices in (over-",
    "\t           rides .INI conference setting).",
    "\t-L<lang#>  Language number (in LANGUAGE.MNU) which the logon bulletins",
    "\t           use (overrides .INI language setting).",
    "\t-M         Disable multitasker awareness.",
};

// What --help adds to the usage text: the switches of this host, the
// environment and the exit codes, one line each, so that grep finds them.
constexpr std::string_view host_lines[] = {
    "\nOn this host:",
    "\n\t--help           This text.",
    "\t--version        The version line.",
    "\t--check [fpath]  Check the configuration and the board; writes nothing.",
    "\t--report [fpath] [--date YYYY-MM-DD]  Who a run on that date reminds.",
    "\t--force          Run regardless of the run journal and a suspect clock.",
    "\tZELMORA_DRIVES   Drive map: C=/srv/bbs/c;D=/srv/bbs/d (unset: C: is /).",
    "\nExit codes:",
    "\n\t0   Done; also after -S, --help, --version and a --check that passed.",
    "\t1   Fatal error; also after -?, a command-line error, a failed --check.",
    "\t2   Incomplete: the run completed, but something was not written.",
    "\t3   Refused: the clock is earlier than the day of the last run.",
    "\t75  Busy: another run on this board is in progress.",
};

// Taking a span lets tables of different lengths share this function. Two entries "a" and "\nb"
// give "a\n\nb\n", and an empty table gives an empty text.
std::string lines_of(std::span<const std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// The flush hands buffered text over at once, so it is not left waiting behind later output on
// another stream.
void write_text(const std::string& text, std::FILE* out) {
    // Nothing better can be done about a closed or full output stream than to
    // go on to the exit code.
    (void)std::fwrite(text.data(), 1, text.size(), out);
    (void)std::fflush(out);
}

}  // namespace

std::string usage_text() {
    return lines_of(usage_lines);
}

// The first host line starts with a newline, which keeps a blank line between the two parts.
std::string help_text() {
    return usage_text() + lines_of(host_lines);
}

void show_usage(std::FILE* out) {
    write_text(usage_text(), out);
}

void show_help(std::FILE* out) {
    write_text(help_text(), out);
}

}  // namespace zelmora
