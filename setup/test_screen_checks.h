#pragma once
// The checks of the setup program's test screen: each takes the text of a
// setup field as it stands on the screen (not the saved settings) and gives
// one of three results, and why in words a sysop understands.

#include <string>
#include <string_view>

namespace zelmora {

class Settings;

enum class CheckResult {
    pass,
    fail,
    not_applicable,
};

// A result and its reason: the path as written with the host path it stands
// for and what was found there, or what a number was checked against.
struct CheckOutcome {
    CheckResult result = CheckResult::fail;
    std::string reason;
};

// The result as the test screen writes it, with its colours: "Pass" bright
// green, "Fail" bright red, "N/A" in yellow letters with a white slash.
std::string_view check_result_markup(CheckResult result);

// A template or attachment: not applicable when the field is empty; passes
// when the name is an existing file (or exists and its status cannot be
// read); fails for a name that does not exist or is a directory.
CheckOutcome check_file(std::string_view text);

// A directory, with one trailing '\' dropped: passes when it is an existing
// directory, or exists and its status cannot be read (a drive's root);
// fails when empty, missing or a file.
CheckOutcome check_directory(std::string_view text);

// A conference number: passes from 1 to the number of conferences of the
// BBS as last located. The text is read as the setup screen saves it and
// taken as an unsigned 16-bit number, so a negative one fails.
CheckOutcome check_conference(std::string_view text, int conference_count);

// A language number: given to the settings, then passes when the settings
// can name that language (0 is the default language).
CheckOutcome check_language(Settings& settings, std::string_view text);

// Locates the BBS again from a node main path: passes when its data files
// open. The BBS locations are read anew as a side effect. A data file that
// is missing or damaged is shown in an error box and fails the check; it
// does not end the program.
CheckOutcome check_data_files(Settings& settings, std::string_view node_main_path);

}  // namespace zelmora
