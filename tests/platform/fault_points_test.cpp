// The injection points of the file layer: a read, write, seek, sync or close
// that a test makes fail reports the errno it was given and touches nothing.

#include <fcntl.h>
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

// FaultScope is handed a plain function, so what it fails and what it counts live in these
// globals. Each test sets all three just before it opens its scope.
FileCall g_failing = FileCall::open;
int g_errno = 0;
int g_seen = 0;

// Returning 0 lets a call go on to the host; any other value is the errno it fails with. Calls of
// other kinds pass uncounted, so g_seen tells how often the chosen kind was reached.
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
// The switch in the TextFile test sends whatever is neither read nor write to its seek branch, so
// a row of a further kind needs a case of its own there.
const Kind kinds[] = {
    {FileCall::read, EIO, "read"},
    {FileCall::write, ENOSPC, "write"},
    {FileCall::seek, EIO, "seek"},
};

// Every call of a BinaryFile that reaches the host, failed once: the result
// says so, the errno is kept (where the call may keep one), and neither the
// file nor the position changes.
struct BinaryCall {
    FileCall call;
    int error;
    const char* name;
    bool keeps_error;  // tell and length are const
    void (*fails)(BinaryFile& file);
};
// tell and length stand under seek because that is the call they make: with it failing, both
// answer -1.
const BinaryCall binary_calls[] = {
    {FileCall::read, EIO, "read", true,
     [](BinaryFile& f) {
         // Filled beforehand, so that a failed read which still stored some of the file's digits
         // would show.
         char buffer[4] = {'x', 'x', 'x', 'x'};
         EXPECT_EQ(f.read(buffer, 4, 1), 0u);
         EXPECT_EQ(std::string(buffer, 4), "xxxx");
     }},
    {FileCall::read, EIO, "read_at", true,
     [](BinaryFile& f) {
         char buffer[4] = {'x', 'x', 'x', 'x'};
         EXPECT_EQ(f.read_at(buffer, 4, 2), 0u);
         EXPECT_EQ(std::string(buffer, 4), "xxxx");
     }},
    {FileCall::write, ENOSPC, "write", true,
     [](BinaryFile& f) { EXPECT_EQ(f.write("abcd", 4, 1), 0u); }},
    {FileCall::write, ENOSPC, "write_at", true,
     [](BinaryFile& f) { EXPECT_EQ(f.write_at("abcd", 4, 2), 0u); }},
    {FileCall::seek, EIO, "seek", true, [](BinaryFile& f) { EXPECT_FALSE(f.seek(6, SEEK_SET)); }},
    {FileCall::seek, EIO, "tell", false, [](BinaryFile& f) { EXPECT_EQ(f.tell(), -1); }},
    {FileCall::seek, EIO, "length", false, [](BinaryFile& f) { EXPECT_EQ(f.length(), -1); }},
    {FileCall::sync, EIO, "sync", true, [](BinaryFile& f) { EXPECT_FALSE(f.sync()); }},
};

TEST(FaultPoints, BinaryFileCallsFailWithTheGivenErrnoAndChangeNothing) {
    for (const BinaryCall& k : binary_calls) {
        SCOPED_TRACE(k.name);
        test::ScratchDir t;
        t.put("DATA.DAT", "0123456789");
        BinaryFile file;
        ASSERT_TRUE(file.open(t.path("DATA.DAT"), "r+b"));
        g_failing = k.call;
        g_errno = k.error;
        g_seen = 0;
        {
            // The scope must end before the checks below: tell is itself a seek call, so in the
            // seek rows it would fail here and raise the count to 2.
            FaultScope faults(fail_one_kind);
            k.fails(file);
        }
        // Exactly one: 0 would mean the call failed before it got to the host, 2 that it was tried
        // again.
        EXPECT_EQ(g_seen, 1);
        if (k.keeps_error) {
            EXPECT_EQ(file.error(), k.error);
        }
        // Still at the start, even after write_at aimed at offset 2 or seek aimed at 6.
        EXPECT_EQ(file.tell(), 0);
        EXPECT_TRUE(file.close());
        // Read after the close, so that bytes held back until then would be noticed too.
        EXPECT_EQ(t.get("DATA.DAT"), "0123456789");
    }
}

TEST(FaultPoints, AFailedCloseIsReportedAndTheDescriptorIsGoneAllTheSame) {
    test::ScratchDir t;
    t.put("DATA.DAT", "0123456789");
    BinaryFile file;
    ASSERT_TRUE(file.open(t.path("DATA.DAT"), "r+b"));
    // Taken while the file is open, since the number is needed once the object has let go of it.
    const int fd = file.fd();
    g_failing = FileCall::close;
    g_errno = EIO;
    g_seen = 0;
    {
        FaultScope faults(fail_one_kind);
        EXPECT_FALSE(file.close());
    }
    EXPECT_EQ(g_seen, 1);
    EXPECT_EQ(file.error(), EIO);
    EXPECT_FALSE(file.is_open());
    // Asked before anything else opens a file, which could be given the same number and make it
    // look open.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);  // closed, not leaked
    EXPECT_EQ(t.get("DATA.DAT"), "0123456789");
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
                    // The line only reaches the buffer, so the injected fault is first met in
                    // flush, and g_seen is 1 rather than 2.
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
        // The scope is over and the host would take the write now, yet close answers false in the
        // write row; the read and seek rows close with true.
        EXPECT_EQ(file.close(), k.call != FileCall::write);  // a failed write is remembered
        // In the write row this also shows that close did not put "second" into the file after
        // all.
        EXPECT_EQ(t.get("LOG.TXT"), "first\r\n");
    }
}

}  // namespace
}  // namespace zelmora::platform
