// The records this program changes are changed by the BBS nodes too. Here a
// second process plays a node: it keeps rewriting another field of the same
// record, each time under a classic fcntl lock of the record's bytes, while
// this process credits postings. Not one of either side's changes may be
// lost.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "bbs/system_files.h"
#include "bbs/user_base.h"
#include "tests/bbs/bbs_fixture.h"
#include "tests/support/lock_holder.h"

namespace zelmora {
namespace {

using bbs_test::BbsFixture;
using bbs_test::user;
using test::file_bytes;

constexpr int node_rounds = 400;
constexpr int our_rounds = 150;

// The node's side: `rounds` times lock the record, read it, add one to the
// 16-bit field at `field`, write it, unlock; with a short pause between
// rounds so that both sides interleave. Exits 0 when every round worked.
[[noreturn]] void run_node(const std::string& path, off_t record_start, off_t record_size,
                           off_t field, int start_signal) {
    char go = 0;
    if (read(start_signal, &go, 1) != 1) _exit(10);
    const int fd = ::open(path.c_str(), O_RDWR);
    if (fd < 0) _exit(11);
    for (int round = 0; round < node_rounds; ++round) {
        if (!test::set_region_lock(fd, record_start, record_size, F_WRLCK, test::LockKind::classic,
                                   test::LockWait::until_granted))
            _exit(12);
        unsigned char value[2];
        if (pread(fd, value, 2, record_start + field) != 2) _exit(13);
        const unsigned next = ((value[0] | (value[1] << 8)) + 1) & 0xFFFF;
        value[0] = static_cast<unsigned char>(next & 0xFF);
        value[1] = static_cast<unsigned char>(next >> 8);
        usleep(50);  // hold the record a moment, as a node does
        if (pwrite(fd, value, 2, record_start + field) != 2) _exit(14);
        if (!test::set_region_lock(fd, record_start, record_size, F_UNLCK, test::LockKind::classic))
            _exit(15);
        usleep(20);
    }
    close(fd);
    _exit(0);
}

// Runs the node beside `ours` (called our_rounds times) and waits for it.
void race(const std::string& path, off_t record_start, off_t record_size, off_t field,
          const std::function<void()>& ours) {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const pid_t node = fork();
    ASSERT_GE(node, 0);
    if (node == 0) {
        close(pipe_fds[1]);
        run_node(path, record_start, record_size, field, pipe_fds[0]);
    }
    close(pipe_fds[0]);
    ASSERT_EQ(write(pipe_fds[1], "g", 1), 1);
    close(pipe_fds[1]);
    for (int round = 0; round < our_rounds; ++round)
        ours();
    int status = 0;
    ASSERT_EQ(waitpid(node, &status, 0), node);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
}

class RecordUpdate : public BbsFixture {};

TEST_F(RecordUpdate, UserRecordLosesNoChangeOfEitherSide) {
    bbsgen::BbsDescription d;
    d.users = {user("Olive Owl", 100), user("Sam Sysop", 1000)};
    start(d);
    ASSERT_TRUE(share_loaded());
    // The node raises Sam's security level (offset 408 of record 2) while we
    // credit his postings (offset 448).
    race(mwork("USERS.DAT").string(), 1024, 1024, 408,
         [this] { credit_posted_mail(board, "Sam Sysop", "Nobody", 1); });
    const auto users = file_bytes(mwork("USERS.DAT"));
    EXPECT_EQ(test::le16(users, 1024 + 408), 1000u + node_rounds);
    EXPECT_EQ(test::le32(users, 1024 + 448), static_cast<std::uint32_t>(our_rounds));
    EXPECT_EQ(test::le16(users, 408), 100u);  // the other user untouched
}

TEST_F(RecordUpdate, MailRecordLosesNoChangeOfEitherSide) {
    bbsgen::BbsDescription d;
    d.users = {user("Olive Owl"), user("Bob Baker")};
    d.conferences = {bbsgen::ConferenceSpec::named("A"), bbsgen::ConferenceSpec::named("B")};
    start(d);
    // Bob in conference 1 is record 3, at byte 26; the node writes its bytes 0..1.
    race(mwork("USERS.SPM").string(), 26, 13, 0,
         [this] { credit_posted_mail(board, "Nobody", "Bob Baker", 1); });
    const auto mail = file_bytes(mwork("USERS.SPM"));
    EXPECT_EQ(test::le16(mail, 26), static_cast<unsigned>(node_rounds));
    EXPECT_EQ(test::le16(mail, 26 + 8), static_cast<unsigned>(our_rounds));
}

TEST_F(RecordUpdate, SystemRecordLosesNoChangeOfEitherSide) {
    bbsgen::BbsDescription d;
    d.highest_node = 2;
    d.message_counter = 10;
    start(d);
    // The node counts at offset 1427 while we count posted messages at 1431.
    race((bbs.main_dir / "SYSDAT1.DAT").string(), 0, 4096, 1427,
         [this] { count_posted_message(board); });
    const auto system = file_bytes(bbs.main_dir / "SYSDAT1.DAT");
    EXPECT_EQ(test::le16(system, 1427), 2u + node_rounds);
    EXPECT_EQ(test::le16(system, 1431), 10u + our_rounds);
}

}  // namespace
}  // namespace zelmora
