// zelmora-readmsgs: shows what a board's message base holds, header by
// header and text by text, without starting the BBS.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/printable_text.h"
#include "tools/msgbase/message_base.h"
#include "tools/msgbase/message_listing.h"
#include "zelmora/version.h"

using namespace zelmora::msgbase;

namespace {

void usage(std::FILE* to) {
    std::fputs(
        "Usage: zelmora-readmsgs BBS-MAIN-DIR [CONFERENCE]\n"
        "       zelmora-readmsgs --help | --version\n"
        "Lists the conferences of the message base under BBS-MAIN-DIR (the directory\n"
        "that holds MWORK\\MCONF.DAT), or every message of one conference with its\n"
        "header fields and its text. BBS-MAIN-DIR is a host directory, or a DOS path\n"
        "such as C:\\TRIBBS through ZELMORA_DRIVES. Nothing is written.\n"
        "Exit code: 0 when the files read cleanly, 1 when something could not be read\n"
        "or does not add up (marked with \"!\"), 2 for a wrong command line.\n",
        to);
}

// Accepts one to five decimal digits and nothing else, so the value stays at or below 99999 and
// cannot overflow an int. Zero gets through here and is turned away by the caller. On failure out
// is not changed.
bool parse_conference(const char* text, int& out) {
    if (*text == '\0' || std::strlen(text) > 5) return false;
    int value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        // Shifts the digits read so far one place left: "12" gives 1, then 1 * 10 + 2 = 12.
        value = value * 10 + (*p - '0');
    }
    out = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* directory = nullptr;
    // Staying null selects the list of conferences instead of the messages of one.
    const char* conference = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            usage(stdout);
            return 0;
        }
        // The reader comes with the program and carries its version.
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("zelmora-readmsgs, part of Zelmora " ZELMORA_VERSION "\n", stdout);
            return 0;
        }
        // The directory is filled before the conference, so a conference already set means both
        // places are taken and this argument is one too many.
        if (argv[i][0] == '-' || conference != nullptr) {
            std::fprintf(stderr, "zelmora-readmsgs: unexpected argument: %s\n",
                         zelmora::platform::printable_text(argv[i], true).c_str());
            usage(stderr);
            return 2;
        }
        (directory == nullptr ? directory : conference) = argv[i];
    }
    if (directory == nullptr) {
        usage(stderr);
        return 2;
    }
    int k = 0;
    // k is parsed before it is compared, and it keeps its 0 when no conference was given.
    if (conference != nullptr && (!parse_conference(conference, k) || k < 1)) {
        std::fprintf(stderr, "zelmora-readmsgs: not a conference number: %s\n",
                     zelmora::platform::printable_text(conference, true).c_str());
        return 2;
    }

    std::string error;
    const auto base = read_message_base(directory, error);
    // An empty result means the base could not be read, and error then carries the text to show.
    if (!base) {
        std::fprintf(stderr, "zelmora-readmsgs: %s\n",
                     zelmora::platform::printable_text(error, true).c_str());
        return 1;
    }
    if (conference == nullptr) {
        std::fputs(list_conferences(*base).c_str(), stdout);
        return 0;
    }
    // Conferences count from 1, so k equal to the size is the last one, and an empty base refuses
    // every number. The cast relies on k being at least 1, as checked above; a negative value
    // would turn into a huge one.
    if (static_cast<std::size_t>(k) > base->conferences.size()) {
        std::fprintf(stderr, "zelmora-readmsgs: there is no conference %d; MCONF.DAT holds %zu\n",
                     k, base->conferences.size());
        return 1;
    }
    int problems = 0;
    // list_messages builds the whole listing and the problem count before anything is printed, so
    // the listing appears even when problems were found, and the count is final when it is tested
    // below.
    std::fputs(list_messages(*base, k, read_conference_files(*base, k), problems).c_str(), stdout);
    if (problems > 0) {
        // The summary goes to stderr, which leaves only the listing on stdout for a pipe or a
        // redirect.
        std::fprintf(stderr, "zelmora-readmsgs: %d problem%s found, marked with \"!\"\n", problems,
                     problems == 1 ? "" : "s");
        return 1;
    }
    return 0;
}
