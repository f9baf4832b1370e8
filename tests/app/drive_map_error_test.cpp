// A drive map the program cannot read stops it before anything else, with a
// message that names the entry.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch_dir.h"
#include "tests/support/terminal_session.h"

namespace zelmora::test {
namespace {

// Each test starts the real binary with a faulty ZELMORA_DRIVES and expects exit code 1 and a
// message quoting the bad entry. The first two run it without a terminal and read standard error
// and standard output apart. The last runs it in a terminal session and searches the combined
// screen output.
TEST(DriveMapError, EndsTheProgramNamingTheEntry) {
    // In the last map only "E=" is quoted back: a sound entry before the faulty one stays out of
    // the message.
    const std::pair<const char*, const char*> cases[] = {
        {"garbage", "\"garbage\": expected a drive letter"},
        {"C:/srv/c", "\"C:/srv/c\": expected a drive letter"},
        {"CC=/x", "\"CC=/x\": a drive is named by one letter from A to Z"},
        {"C='/srv/c'", "\"C='/srv/c'\": the directory is written without quotes"},
        {"C=/srv/c;E=", "\"E=\": the directory is missing"},
    };
    for (const auto& [map, named] : cases) {
        SCOPED_TRACE(map);
        const ProcessResult result =
            run_without_terminal({ZELMORA_BINARY}, {std::string("ZELMORA_DRIVES=") + map});
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err.rfind(std::string("Invalid ZELMORA_DRIVES entry ") + named, 0), 0u)
            << result.err;
        // The first newline must also be the last character. An empty err would pass here, both
        // sides being npos, so the prefix check above is what rules it out.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line";
        EXPECT_EQ(result.out, "");
    }
}

TEST(DriveMapError, ADriveWhoseDirectoryIsMissingIsNamedToo) {
    ScratchDir t;
    const std::string missing = t.path("not-there");
    const ProcessResult result =
        run_without_terminal({ZELMORA_BINARY}, {"ZELMORA_DRIVES=C=" + t.root() + ";D=" + missing});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err,
              "Invalid ZELMORA_DRIVES entry \"D=" + missing + "\": no such directory\n");
    EXPECT_EQ(result.out, "");
    // The scratch directory is drive C: here, so this shows that nothing was written there and
    // that D's directory was not created.
    EXPECT_TRUE(t.empty());
}

TEST(DriveMapError, ReachesTheSysopOnATerminalToo) {
    SessionOptions options;
    options.environment = {"ZELMORA_DRIVES=CC=/x"};
    TerminalSession session({ZELMORA_BINARY}, options);
    EXPECT_EQ(session.wait_exit(), 1);
    EXPECT_NE(session.output().find("Invalid ZELMORA_DRIVES entry \"CC=/x\": a drive is named by "
                                    "one letter from A to Z\r\n"),
              std::string::npos)
        << session.output();
    // The message must stay on the normal screen, where it is still readable after the exit.
    EXPECT_FALSE(session.alternate_screen());
}

}  // namespace
}  // namespace zelmora::test
