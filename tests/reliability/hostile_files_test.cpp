// Paths that name something other than a file the run may use, in a real
// run: a FIFO, a socket or a device as a template or as the attachment
// (whose open would wait for ever), an attachment stored under the name of
// one of the BBS's own files, and a symbolic link in place of a file the
// run writes (a bulletin, the log, the attachment's copy in MWORK). Each
// is reported with its path and what it is; nothing is written through a
// link; a run that cannot go on ends at once with exit code 1.

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/reliability/board_fixture.h"
#include "tests/run/run_board.h"
#include "tests/support/file_io.h"

namespace zelmora::reliability {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::vector<std::pair<std::string, std::string>> keys = {
    {"Message", "C:\\ZELMORA\\REMIND.TXT"},
    {"Attachment", "C:\\FILES\\NEWS.ZIP"},
    {"Logon Ansi", "C:\\ZELMORA\\LOGON.ANS"},
};

class HostileFiles : public ::testing::Test {
  protected:
    // Fred (record 7) is reminded and gets his logon bulletin.
    void write_board(std::vector<std::pair<std::string, std::string>> extra = {}) {
        auto all = keys;
        for (auto& e : extra)
            all.push_back(std::move(e));
        run_test::describe_every_kind(board_, all);
        board_.description.text_files = {{"ZELMORA\\REMIND.TXT", {"Dear @FIRST@,"}},
                                         {"ZELMORA\\LOGON.ANS", {"@USER@: @DAYSLEFT@ days."}}};
        board_.write();
        test::write_file(board_.host("FILES\\NEWS.ZIP"), "PK-news");
        test::write_file(board_.host("ELSEWHERE\\TARGET.TXT"), "keep");
        headers_before_ = test::read_file(mwork() / "M0001.HDR");
    }
    fs::path mwork() const { return board_.board().mwork_dir; }
    fs::path display() const { return board_.board().display_dir; }
    fs::path elsewhere(const char* name) const { return board_.host("ELSEWHERE") / name; }

    // Headless, with a bound: a run that hangs is killed (exit 137).
    test::ProcessResult run(std::vector<std::string> extra_args = {}) const {
        std::vector<std::string> argv = {"/usr/bin/env", "-C", board_.root().string(),
                                         board_.program(), board_.board().ini_path};
        argv.insert(argv.end(), extra_args.begin(), extra_args.end());
        return test::run_without_terminal(argv, board_.environment(), 10s);
    }

    run_test::RunBoard board_;
    std::string headers_before_;
};

// A socket at a path, for as long as the test runs.
class BoundSocket {
  public:
    explicit BoundSocket(const fs::path& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string text = path.string();
        EXPECT_LT(text.size(), sizeof address.sun_path) << text;
        text.copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    ~BoundSocket() { ::close(fd_); }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;

  private:
    int fd_;
};

struct Refusal {
    const char* name;
    std::vector<std::pair<std::string, std::string>> keys;  // over the board's
    // Puts the hostile thing in place; the socket, if any, lives in `keep`.
    std::function<void(run_test::RunBoard&, std::unique_ptr<BoundSocket>& keep)> make;
    std::string err;
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

void make_fifo(const fs::path& path) {
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

class RunRefused : public HostileFiles, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RunRefused, AtOnceWithItsReasonAndNothingWritten) {
    const Refusal& c = GetParam();
    write_board(c.keys);
    std::unique_ptr<BoundSocket> socket;
    c.make(board_, socket);
    const auto result = run();
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(fs::is_empty(display()));
    EXPECT_EQ(test::read_file(mwork() / "M0001.HDR"), headers_before_);
    EXPECT_FALSE(fs::exists(mwork() / "NEWS.ZIP"));
    EXPECT_FALSE(fs::exists(mwork().parent_path().parent_path() / "ZELMORA" / "ZELMORA.LOG"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunRefused,
    ::testing::Values(
        Refusal{"FifoAsEmailTemplate",
                {},
                [](run_test::RunBoard& b, auto&) { make_fifo(b.host("ZELMORA\\REMIND.TXT")); },
                "Zelmora - Error: C:\\ZELMORA\\REMIND.TXT (a FIFO, not a file)\n"},
        Refusal{"FifoAsBulletinTemplate",
                {},
                [](run_test::RunBoard& b, auto&) { make_fifo(b.host("ZELMORA\\LOGON.ANS")); },
                "Zelmora - Error: C:\\ZELMORA\\LOGON.ANS (a FIFO, not a file)\n"},
        Refusal{"DeviceAsTemplate",
                {{"Logon Ansi", "/dev/zero"}},
                [](run_test::RunBoard&, auto&) {},
                "Zelmora - Error: /dev/zero (a character device, not a file)\n"},
        Refusal{"FifoAsAttachment",
                {},
                [](run_test::RunBoard& b, auto&) { make_fifo(b.host("FILES\\NEWS.ZIP")); },
                "Zelmora - Error: Attachment refused: C:\\FILES\\NEWS.ZIP (a FIFO, not a "
                "file)\n"},
        Refusal{"SocketAsAttachment",
                {},
                [](run_test::RunBoard& b, std::unique_ptr<BoundSocket>& keep) {
                    fs::remove(b.host("FILES\\NEWS.ZIP"));
                    keep = std::make_unique<BoundSocket>(b.host("FILES\\NEWS.ZIP"));
                },
                "Zelmora - Error: Attachment refused: C:\\FILES\\NEWS.ZIP (a socket, not a "
                "file)\n"},
        // Stored as MWORK\USERS.DAT, which is there: every reminded caller
        // could have downloaded the user base.
        Refusal{"TheUserBaseByName",
                {{"Attachment", "C:\\FILES\\users.dat"}},
                [](run_test::RunBoard& b, auto&) {
                    test::write_file(b.host("FILES\\users.dat"), "news");
                },
                "Zelmora - Error: Attachment refused: C:\\FILES\\users.dat (USERS.DAT is a "
                "file of the BBS)\n"},
        Refusal{"AConferenceFileByName",
                {{"Attachment", "C:\\FILES\\M0001.TXT"}},
                [](run_test::RunBoard& b, auto&) {
                    test::write_file(b.host("FILES\\M0001.TXT"), "news");
                },
                "Zelmora - Error: Attachment refused: C:\\FILES\\M0001.TXT (M0001.TXT is a "
                "file of the BBS)\n"}),
    [](const auto& test) { return std::string(test.param.name); });

struct Link {
    const char* name;
    // Where the link goes, relative to the drive's root, and what it names.
    const char* at;
    const char* target;  // in ELSEWHERE; missing for a dangling link
    std::string err;
};

void PrintTo(const Link& l, std::ostream* os) {
    *os << l.name;
}

class LinkInPlace : public HostileFiles, public ::testing::WithParamInterface<Link> {};

// The run goes on; the file is not written, and what the link names is
// neither changed nor created.
TEST_P(LinkInPlace, IsReportedAndItsTargetLeftAsItWas) {
    const Link& c = GetParam();
    write_board();
    const fs::path link = board_.host(c.at);
    fs::remove(link);
    fs::create_symlink(elsewhere(c.target), link);
    const auto result = run();
    EXPECT_EQ(result.exit_code, 2);  // completed, with a file not written
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(test::read_file(elsewhere("TARGET.TXT")), "keep");
    EXPECT_FALSE(fs::exists(elsewhere("NEW.TXT")));
    EXPECT_TRUE(fs::is_symlink(link));
    // The reminder went out; its header names no attachment that is not
    // a copy in MWORK.
    const auto headers = test::file_bytes(mwork() / "M0001.HDR");
    ASSERT_EQ(headers.size(), 1024u);
    const std::string attachment = test::text_at(headers, 183);
    EXPECT_EQ(attachment, fs::is_symlink(mwork() / "NEWS.ZIP") ? "" : "NEWS.ZIP");
}

const std::string link_reason = " (a symbolic link, which is not written through)\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkInPlace,
    ::testing::Values(
        Link{"Bulletin", "TRIBBS\\DISPLAY\\7.ANS", "TARGET.TXT",
             "Unable to open bulletin output file: C:\\TRIBBS\\DISPLAY\\7.ans" + link_reason},
        Link{"DanglingBulletin", "TRIBBS\\DISPLAY\\7.ANS", "NEW.TXT",
             "Unable to open bulletin output file: C:\\TRIBBS\\DISPLAY\\7.ans" + link_reason},
        Link{"Log", "ZELMORA\\ZELMORA.LOG", "TARGET.TXT",
             "Unable to write transaction log: C:\\ZELMORA\\ZELMORA.log" + link_reason},
        Link{"DanglingLog", "ZELMORA\\ZELMORA.LOG", "NEW.TXT",
             "Unable to write transaction log: C:\\ZELMORA\\ZELMORA.log" + link_reason},
        Link{"AttachmentCopy", "TRIBBS\\MWORK\\NEWS.ZIP", "TARGET.TXT",
             "Unable to copy attachment: C:\\FILES\\NEWS.ZIP (C:\\TRIBBS\\MWORK\\NEWS.ZIP is "
             "a symbolic link, which is not written through)\n"},
        Link{"DanglingAttachmentCopy", "TRIBBS\\MWORK\\NEWS.ZIP", "NEW.TXT",
             "Unable to copy attachment: C:\\FILES\\NEWS.ZIP (C:\\TRIBBS\\MWORK\\NEWS.ZIP is "
             "a symbolic link, which is not written through)\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// A stop ends every wait at once, with its line: here the wait for the
// attachment, which a node is writing (the copy keeps writers out, and so
// waits for them), and the error box at the screen.
TEST_F(HostileFiles, SigtermEndsTheWaitForTheAttachmentWithItsStopLine) {
    write_board();
    NodeLock node(board_.host("FILES\\NEWS.ZIP"), 0, 0);
    // The build with the fault injector, which says when the copy of the
    // attachment makes its third attempt at the lock a node holds: the
    // run is then in the waits between attempts, as it is until the stop.
    const std::string faulty = place_faulty_build(board_);
    const fs::path waiting = board_.root() / "WAITING";
    std::vector<std::string> env = board_.environment();
    env.push_back("ZEL_FAULT_PLAN=lock:3:HOLD:NEWS.ZIP");
    env.push_back("ZEL_FAULT_HELD=" + waiting.string());
    test::HeadlessProcess p(
        {"/usr/bin/env", "-C", board_.root().string(), faulty, board_.board().ini_path}, env);
    ASSERT_TRUE(appears(waiting)) << "the run never waited";
    p.send_signal(SIGTERM);
    const auto result = p.wait_exit(5s);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->exit_code, 1);
    EXPECT_EQ(result->err, "Zelmora: stopped by SIGTERM\n");
    EXPECT_EQ(test::read_file(mwork() / "M0001.HDR"), headers_before_);
}

TEST_F(HostileFiles, SigtermEndsTheErrorBoxWithItsStopLine) {
    write_board();
    make_fifo(board_.host("ZELMORA\\REMIND.TXT"));
    test::TerminalSession s({board_.program(), board_.board().ini_path}, board_.session_options());
    ASSERT_TRUE(s.wait_for_text("C:\\ZELMORA\\REMIND.TXT (a FIFO, not a file)", 5s))
        << s.screen_text();
    // The box reaches the screen when its wait for a key draws it, so the
    // run is in that wait now. It waits five seconds; the stop ends it first.
    s.send_signal(SIGTERM);
    EXPECT_EQ(s.wait_exit(3s), 1);
    EXPECT_FALSE(s.alternate_screen());
    EXPECT_NE(s.output().find("Zelmora: stopped by SIGTERM"), std::string::npos) << s.output();
}

}  // namespace
}  // namespace zelmora::reliability
