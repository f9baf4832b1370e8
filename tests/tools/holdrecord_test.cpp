// zelmora-holdrecord, the demo's stand-in node: while it runs, exactly the
// bytes of the one record are locked against every other lock taker.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_io.h"
#include "tests/support/lock_holder.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/shell_command.h"

namespace {

namespace fs = std::filesystem;
using zelmora::test::region_free;
using zelmora::test::run_shell;
using zelmora::test::ScratchDir;
using zelmora::test::write_bytes;

const std::string holdrecord = std::string(ZEL_BINARY_DIR) + "/tools/zelmora-holdrecord";

TEST(HoldRecord, LocksExactlyTheRecordUntilItEnds) {
    ScratchDir dir;
    const fs::path file = dir.path() / "USERS.DAT";
    write_bytes(file, std::vector<std::uint8_t>(5 * 100, 0));
    const std::string command = holdrecord + " " + file.string() + " 100 3 1";
    FILE* holder = popen(command.c_str(), "r");
    ASSERT_NE(holder, nullptr);
    char line[32] = {};
    ASSERT_NE(std::fgets(line, sizeof line, holder), nullptr);
    EXPECT_STREQ(line, "locked\n");

    const int fd = open(file.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(region_free(fd, 200, 100));  // record 3: bytes 200 to 299
    EXPECT_FALSE(region_free(fd, 299, 1));
    EXPECT_TRUE(region_free(fd, 199, 1));  // the end of record 2
    EXPECT_TRUE(region_free(fd, 300, 1));  // the start of record 4

    const int status = pclose(holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(region_free(fd, 200, 100));
    close(fd);
}

// What is not a whole positive number is refused with the usage's words, and
// a file it cannot open is named with the reason.
TEST(HoldRecord, RefusesBadNumbersAndNamesAFileItCannotOpen) {
    ScratchDir dir;
    const fs::path file = dir.path() / "USERS.DAT";
    write_bytes(file, std::vector<std::uint8_t>(5 * 100, 0));
    const std::string numbers =
        "zelmora-holdrecord: RECORD-SIZE, RECORD and SECONDS must be positive\n";
    struct Case {
        std::string arguments;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {file.string() + " 0 3 1", 2, numbers},
        {file.string() + " 100 0 1", 2, numbers},
        {file.string() + " 100 -3 1", 2, numbers},
        {file.string() + " 100 3x 1", 2, numbers},
        {file.string() + " 100 '' 1", 2, numbers},
        {file.string() + " 100 3 0", 2, numbers},
        {file.string() + " 100 99999999999999999999 1", 2, numbers},
        {dir.path().string() + "/MISSING.DAT 100 3 1", 1,
         "zelmora-holdrecord: " + dir.path().string() +
             "/MISSING.DAT: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const auto result = run_shell(holdrecord + " " + c.arguments + " 2>&1");
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_EQ(result.text, c.says) << c.arguments;
    }
}

}  // namespace
