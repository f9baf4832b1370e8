// The injection points of the file layer: a read, write or seek that a test
// makes fail reports the errno it was given and touches nothing.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/binary_file.h"
#include "platform/fault_injection.h"
#include "platform/text_file.h"
#include "tests/support/scratch_dir.h"

namespace zelmora::platform {
namespace {

FileCall g_failing = FileCall::open;
int g_errno = 0;
int g_seen = 0;

int fail_one_kind(const FaultPoint& point) {
    if (point.call != g_failing) return 0;
    ++g_seen;
    return g_errno;
}

struct Kind {
    FileCall call;
    int error;
    const char* name;
};
const Kind kinds[] = {
    {FileCall::read, EIO, "read"},
    {FileCall::write, ENOSPC, "write"},
    {FileCall::seek, EIO, "seek"},
};

TEST(FaultPoints, BinaryFileCallsFailWithTheGivenErrnoAndChangeNothing) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        test::ScratchDir t;
        t.put("DATA.DAT", "0123456789");
        BinaryFile file;
        ASSERT_TRUE(file.open(t.path("DATA.DAT"), "r+b"));
        g_failing = k.call;
        g_errno = k.error;
        g_seen = 0;
        char buffer[4] = {'x', 'x', 'x', 'x'};
        {
            FaultScope faults(fail_one_kind);
            switch (k.call) {
                case FileCall::read:
                    EXPECT_EQ(file.read(buffer, 4, 1), 0u);
                    EXPECT_EQ(std::string(buffer, 4), "xxxx");
                    break;
                case FileCall::write:
                    EXPECT_EQ(file.write("abcd", 4, 1), 0u);
                    break;
                default:
                    EXPECT_FALSE(file.seek(6, SEEK_SET));
                    EXPECT_EQ(file.tell(), 0);
                    break;
            }
        }
        EXPECT_EQ(g_seen, 1);
        EXPECT_EQ(file.error(), k.error);
        EXPECT_TRUE(file.close());
        EXPECT_EQ(t.get("DATA.DAT"), "0123456789");
    }
}

TEST(FaultPoints, TextFileCallsFailWithTheGivenErrno) {
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        test::ScratchDir t;
        t.put("LOG.TXT", "first\r\n");
        TextFile file;
        ASSERT_TRUE(file.open(t.path("LOG.TXT"), TextFile::Mode::read_write));
        g_failing = k.call;
        g_errno = k.error;
        g_seen = 0;
        {
            FaultScope faults(fail_one_kind);
            switch (k.call) {
                case FileCall::read:
                    EXPECT_FALSE(file.read_line(80).has_value());
                    break;
                case FileCall::write:
                    EXPECT_TRUE(file.write_line("second"));  // buffered
                    EXPECT_FALSE(file.flush());
                    break;
                default:
                    EXPECT_FALSE(file.seek(3));
                    break;
            }
        }
        EXPECT_EQ(g_seen, 1);
        EXPECT_EQ(file.error(), k.error);
        file.close();
        EXPECT_EQ(t.get("LOG.TXT"), "first\r\n");
    }
}

}  // namespace
}  // namespace zelmora::platform
