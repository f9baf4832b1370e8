/*
 * Runs command lines through the program's real switch table and checks which switches were taken
 * and with what value, which arguments stayed plain, and where and why parsing stopped. Table rows
 * get a fresh ProgramSwitches each, since a parse leaves its results inside that object: parse()
 * hands back the switches as a map, and the tests then read the error and the plain arguments from
 * the same object. The last test needs a real directory, because a leading '/' means a path or a
 * run of switches depending on what exists.
 */
#include "app/switch_set.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/command_line_error.h"
#include "app/program_switches.h"
#include "tests/support/scratch_dir.h"

namespace zelmora {
namespace {

// position is the text reported with the error, empty when there is none. In rows that fail, plain
// and present hold what was accepted before the stop.
struct ParseCase {
    std::vector<const char*> args;
    ParseError error;
    std::string position;
    std::vector<std::string> plain;
    std::map<char, std::string> present;  // every switch given, with its value
};

const std::string seen(Switch::seen_marker);

// Runs the program's own switch table over `args` (argv[0] is added).
std::map<char, std::string> parse(ProgramSwitches& switches, std::vector<const char*> args) {
    args.insert(args.begin(), "zelmora");
    switches.parse_arguments(static_cast<int>(args.size()), args.data());
    std::map<char, std::string> present;
    // Two switches with the same letter would share one entry, the later in the table winning. The
    // map sorts by letter, so command-line order is not compared.
    for (const Switch* s : switches.set.switches())
        if (s->present()) present[s->letter()] = std::string(s->value());
    return present;
}

TEST(SwitchSet, ParsesTheProgramsCommandLines) {
    using E = ParseError;
    // Take "-SF", "X.INI/Q": S and F are recorded, the slash splits X.INI off as a plain argument,
    // then Q is unknown and becomes the position. A slash also ends a switch's data while a dash
    // does not: -L3/F gives L the value 3 and sets F, but -L3-F gives L the value 3-F. When a
    // switch is repeated, its first value stays.
    const ParseCase cases[] = {
        {{}, E::none, "", {}, {}},
        {{"-Q"}, E::invalid_parameter, "Q", {}, {}},
        {{"-#5"}, E::none, "", {}, {{'#', "5"}}},  // as the usage text writes -C
        {{"-S-F"}, E::syntax_error, "-F", {}, {{'S', seen}}},
        {{"-S-"}, E::syntax_error, "-", {}, {{'S', seen}}},
        {{"-L"}, E::missing_value, "L", {}, {}},
        {{"-F", "/L"}, E::missing_value, "L", {}, {{'F', seen}}},
        {{"-sf"}, E::none, "", {}, {{'S', seen}, {'F', seen}}},
        {{"/1F"}, E::none, "", {}, {{'1', seen}, {'F', seen}}},
        {{"-S/F"}, E::none, "", {}, {{'S', seen}, {'F', seen}}},
        {{"-m"}, E::none, "", {}, {{'M', seen}}},
        {{"MY.INI/F"}, E::none, "", {"MY.INI"}, {{'F', seen}}},
        {{"MY.INI/F/S"}, E::none, "", {"MY.INI"}, {{'F', seen}, {'S', seen}}},
        {{"C:\\BBS\\MY-CONF.INI"}, E::none, "", {"C:\\BBS\\MY-CONF.INI"}, {}},
        {{"MY.INI-F"}, E::none, "", {"MY.INI-F"}, {}},
        {{"-L", "3"}, E::none, "", {}, {{'L', "3"}}},
        {{"-L3"}, E::none, "", {}, {{'L', "3"}}},
        {{"-L3", "-L4"}, E::none, "", {}, {{'L', "3"}}},
        {{"-L3/F"}, E::none, "", {}, {{'L', "3"}, {'F', seen}}},
        {{"-L3-F"}, E::none, "", {}, {{'L', "3-F"}}},
        {{"-L", "-F"}, E::none, "", {}, {{'L', "-F"}}},  // the next argument, whatever it is
        {{"-L", "3", "A.INI"}, E::none, "", {"A.INI"}, {{'L', "3"}}},
        {{"-SL3"}, E::none, "", {}, {{'S', seen}, {'L', "3"}}},
        {{"-c5", "-Cx"}, E::none, "", {}, {{'C', "5"}}},
        {{"A.INI", "B.INI"}, E::none, "", {"A.INI", "B.INI"}, {}},
        {{"?"}, E::none, "", {"?"}, {}},
        {{"-?"}, E::none, "", {}, {{'?', seen}}},
        {{"MY FILE.INI"}, E::none, "", {"MY FILE.INI"}, {}},
        {{"-F MY FILE"}, E::none, "", {"-F MY FILE"}, {}},  // a blank makes it one path
        {{"-SF", "X.INI/Q"}, E::invalid_parameter, "Q", {"X.INI"}, {{'S', seen}, {'F', seen}}},
        {{"-Qx-y/z"}, E::invalid_parameter, "Qx", {}, {}},  // cut to one switch
        {{"-Q", "-S"}, E::invalid_parameter, "Q", {}, {}},  // stops at the first error
        {{"-Q", "-L"}, E::invalid_parameter, "Q", {}, {}},
    };
    for (const ParseCase& c : cases) {
        std::string line;
        for (const char* a : c.args)
            line += std::string(a) + " ";
        ProgramSwitches switches;
        const auto present = parse(switches, c.args);
        EXPECT_EQ(switches.set.error(), c.error) << line;
        EXPECT_EQ(switches.set.error_position(), c.position) << line;
        EXPECT_EQ(switches.set.plain_arguments(), c.plain) << line;
        EXPECT_EQ(present, c.present) << line;
    }
}

TEST(SwitchSet, LastDeclaredSwitchWinsASharedLetter) {
    Switch first('A');
    Switch second('a', SwitchForm::with_value);
    // The set is given the addresses of both switches and parsing writes into them, so they are
    // declared first and outlive it.
    SwitchSet set({&first, &second});
    const char* argv[] = {"prog", "-A1"};
    set.parse_arguments(2, argv);
    EXPECT_FALSE(first.present());
    EXPECT_EQ(second.value(), "1");
}

TEST(ProgramSwitches, ConfigurationPathAndUsageRequest) {
    struct Case {
        std::vector<const char*> args;
        std::string path;
        bool usage;
    };
    // The first plain argument is the path, with ZELMORA.INI when there is none. A plain "?" asks
    // for usage without losing its place: after A.INI it leaves the path alone, but as the only
    // plain argument it is the path too.
    const Case cases[] = {
        {{}, "ZELMORA.INI", false},      {{"-F"}, "ZELMORA.INI", false},
        {{"MY.INI/F"}, "MY.INI", false}, {{"A.INI", "B.INI"}, "A.INI", false},
        {{"A.INI", "?"}, "A.INI", true}, {{"-?"}, "ZELMORA.INI", true},
        {{"-S", "?"}, "?", true},
    };
    for (const Case& c : cases) {
        ProgramSwitches switches;
        parse(switches, c.args);
        EXPECT_EQ(switches.configuration_path(), c.path);
        EXPECT_EQ(switches.wants_usage(), c.usage);
    }
}

TEST(ProgramSwitches, ForceIsTakenOutBeforeTheSwitches) {
    struct Case {
        std::vector<const char*> args;
        bool force;
        std::string path;
        bool fake;
    };
    // Once taken out, --force causes no syntax error and does not count as a plain argument: in
    // the second row MY.INI is still the path and the -F behind it still sets fake_run.
    const Case cases[] = {
        {{"--force"}, true, "ZELMORA.INI", false},
        {{"MY.INI", "--force", "-F"}, true, "MY.INI", true},
        {{"-F", "MY.INI"}, false, "MY.INI", true},
        // Only the whole argument: a path that holds the word is a path.
        {{"A--force"}, false, "A--force", false},
    };
    for (const Case& c : cases) {
        ProgramSwitches switches;
        parse(switches, c.args);
        EXPECT_EQ(switches.set.error(), ParseError::none) << c.args.size();
        EXPECT_EQ(switches.force, c.force) << c.path;
        EXPECT_EQ(switches.configuration_path(), c.path);
        EXPECT_EQ(switches.fake_run.present(), c.fake) << c.path;
    }
}

TEST(CommandLineError, Messages) {
    // The second argument is the parser's error position, put after " - "; with ParseError::none
    // it is ignored and the message is empty.
    EXPECT_EQ(command_line_error_message(ParseError::invalid_parameter, "Q"),
              "Invalid parameter - Q");
    EXPECT_EQ(command_line_error_message(ParseError::syntax_error, "-F"), "Syntax Error - -F");
    EXPECT_EQ(command_line_error_message(ParseError::missing_value, "L"),
              "Missing data for switch - L");
    EXPECT_EQ(command_line_error_message(ParseError::none, "L"), "");
}

}  // namespace
}  // namespace zelmora

namespace zelmora {
namespace {

// A host path begins with '/', which also introduces a switch; one that names
// an existing place is the configuration path, whole.
TEST(ProgramSwitches, HostPathIsOnePlainArgument) {
    test::ScratchDir scratch;
    const std::string dir = scratch.root();
    const std::string ini = dir + "/my-setup.ini";  // not created: a new file in an existing dir

    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> plain;
        std::map<char, std::string> present;
    };
    // The last two rows rely on the host having no top-level directory named S or SF, which would
    // turn them into paths.
    const Case cases[] = {
        {{ini}, {ini}, {}},
        {{dir}, {dir}, {}},
        {{ini, "-F"}, {ini}, {{'F', seen}}},
        // A directory that is not there: still a path, for the settings to
        // report; only its top directory must exist.
        {{dir + "/NODIR/X.INI", "-F"}, {dir + "/NODIR/X.INI"}, {{'F', seen}}},
        {{"/S/F"}, {}, {{'S', seen}, {'F', seen}}},
        {{"/SF"}, {}, {{'S', seen}, {'F', seen}}},
    };
    for (const Case& c : cases) {
        std::vector<const char*> args;
        // The pointers reach into c.args, which outlives the parse. The loop variable must stay a
        // reference, as pointers into a copied string would dangle.
        for (const std::string& a : c.args)
            args.push_back(a.c_str());
        ProgramSwitches switches;
        const auto present = parse(switches, args);
        EXPECT_EQ(switches.set.error(), ParseError::none) << c.args.front();
        EXPECT_EQ(switches.set.plain_arguments(), c.plain) << c.args.front();
        EXPECT_EQ(present, c.present) << c.args.front();
    }
}

}  // namespace
}  // namespace zelmora
