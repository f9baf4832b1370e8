/*
 * Runs the write check on scratch directories: nothing comes back when the configured ones can be
 * written, otherwise one message with the directory's purpose, its path and the system's reason.
 * The needs are given in the order display, message base, program's own. The failures tried are a
 * missing path, a plain file in a directory's place and a mode that forbids writing.
 */
#include "run/preflight.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/as_unprivileged.h"
#include "tests/support/scratch_dir.h"

namespace zelmora {
namespace {

using test::ScratchDir;

TEST(Preflight, WritableDirectoriesPass) {
    ScratchDir dir;
    dir.mkdir("DISPLAY");
    dir.mkdir("MWORK");
    EXPECT_FALSE(preflight_failure({dir / "DISPLAY", dir / "MWORK", dir.root()}));
    // What is not configured is not looked at.
    EXPECT_FALSE(preflight_failure({"", "", dir.root()}));
}

TEST(Preflight, TheFirstThatCannotBeWrittenIsNamedWithItsReason) {
    ScratchDir dir;
    dir.mkdir("MWORK");
    dir.put("FILE", "x");
    struct Case {
        PreflightNeeds needs;
        std::string message;
    };
    const Case cases[] = {
        {{dir / "DISPLAY", dir / "MWORK", dir.root()},
         "Unable to write in the display directory " + dir / "DISPLAY" + " (" + dir / "DISPLAY" +
             "): No such file or directory"},
        {{"", dir / "FILE", dir.root()},
         "Unable to write in the message base directory " + dir / "FILE" + " (" + dir / "FILE" +
             "): Not a directory"},
        {{"", "", dir / "GONE"},
         "Unable to write in the program's directory (the log and the run journal) " +
             dir / "GONE" + " (" + dir / "GONE" + "): No such file or directory"},
    };
    // An empty result equals no string, so a check that wrongly passes fails here too.
    for (const Case& c : cases)
        EXPECT_EQ(preflight_failure(c.needs), c.message);
}

TEST(Preflight, ADirectoryThisUserMayNotWriteIsRefused) {
    ScratchDir dir;
    // The other user must get through the root, or the refusal could come from there and not from
    // DISPLAY's mode.
    test::open_to_others(dir.root());
    dir.mkdir("DISPLAY");
    ::chmod((dir / "DISPLAY").c_str(), 0555);
    // Root is not bound by mode bits, so 0555 stops the write only for another user.
    const std::string failure = test::as_unprivileged_user([&] {
        return preflight_failure({dir / "DISPLAY", "", dir.root()}).value_or("no failure");
    });
    EXPECT_EQ(failure, "Unable to write in the display directory " + dir / "DISPLAY" + " (" +
                           dir / "DISPLAY" + "): Permission denied");
    ::chmod((dir / "DISPLAY").c_str(), 0755);
}

}  // namespace
}  // namespace zelmora
