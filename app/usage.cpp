#include "app/usage.h"

#include <string_view>

#include "zelmora/version.h"

namespace zelmora {

namespace {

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

}  // namespace

std::string usage_text() {
    std::string text;
    for (std::string_view line : usage_lines) {
        text += line;
        text += '\n';
    }
    return text;
}

void show_usage(std::FILE* out) {
    // Nothing better can be done about a closed or full output stream than to
    // go on to the exit code.
    const std::string text = usage_text();
    (void)std::fwrite(text.data(), 1, text.size(), out);
    (void)std::fflush(out);
}

}  // namespace zelmora
