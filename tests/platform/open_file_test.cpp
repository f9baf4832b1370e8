// What the file layer opens: a plain file only, at once, whatever else the
// path names (a FIFO without a writer would hold an open for ever); and a
// file it creates or truncates is never reached through a symbolic link,
// whose target stays as it was.

#include "platform/open_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "platform/binary_file.h"
#include "platform/text_file.h"
#include "tests/support/env_var.h"
#include "tests/support/scratch_dir.h"

namespace zelmora::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::DriveMapScope;
using test::ScratchDir;

// Should an open block on the FIFO after all, this opens its other end
// after a while, so that the open returns instead of hanging the suite, and
// says that it had to.
class FifoRescue {
  public:
    explicit FifoRescue(std::string path)
        : path_(std::move(path)), thread_([this] {
              std::unique_lock lock(mutex_);
              if (done_.wait_for(lock, 3s, [this] { return finished_; })) return;
              rescued_ = true;
              const int fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
              if (fd >= 0) ::close(fd);
          }) {}
    ~FifoRescue() { release(); }
    FifoRescue(const FifoRescue&) = delete;
    FifoRescue& operator=(const FifoRescue&) = delete;

    // Ends the watch; true when the open had to be rescued.
    bool release() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        if (thread_.joinable()) thread_.join();
        return rescued_;
    }

  private:
    std::string path_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    bool rescued_ = false;
    std::thread thread_;
};

// One way of opening, and what it reports.
struct Opener {
    const char* name;
    std::function<bool(const std::string&, int&, std::optional<FileKind>&)> open;
};

Opener text(const char* name, TextFile::Mode mode) {
    return {name, [mode](const std::string& path, int& error, std::optional<FileKind>& kind) {
                TextFile file;
                const bool ok = file.open(path, mode);
                error = file.error();
                kind = file.refused_kind();
                return ok;
            }};
}

Opener binary(const char* mode) {
    return {mode, [mode](const std::string& path, int& error, std::optional<FileKind>& kind) {
                BinaryFile file;
                const bool ok = file.open(path, mode);
                error = file.error();
                kind = file.refused_kind();
                return ok;
            }};
}

const Opener every_opener[] = {
    text("text read", TextFile::Mode::read),
    text("text write", TextFile::Mode::write),
    text("text append", TextFile::Mode::append),
    text("text read_write", TextFile::Mode::read_write),
    binary("rb"),
    binary("r+b"),
    binary("wb"),
    binary("ab"),
    binary("a+b"),
};

struct NotAFile {
    const char* name;
    FileKind kind;
    int error;
};

void PrintTo(const NotAFile& c, std::ostream* os) {
    *os << c.name;
}

class NotAFileTest : public ::testing::TestWithParam<NotAFile> {
  protected:
    // The thing under test at a path in the scratch directory.
    std::string make() {
        const std::string path = t_.path("THING");
        switch (GetParam().kind) {
            case FileKind::fifo:
                EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
                break;
            case FileKind::socket: {
                socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                path.copy(address.sun_path, sizeof address.sun_path - 1);
                EXPECT_EQ(
                    ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address),
                    0);
                break;
            }
            case FileKind::directory:
                t_.mkdir("THING");
                break;
            default:
                return "/dev/null";
        }
        return path;
    }
    ~NotAFileTest() override {
        if (socket_ >= 0) ::close(socket_);
    }

    ScratchDir t_;
    int socket_ = -1;
};

TEST_P(NotAFileTest, IsRefusedAtOnceWithItsKindByEveryOpen) {
    const std::string path = make();
    for (const Opener& opener : every_opener) {
        SCOPED_TRACE(opener.name);
        std::optional<FifoRescue> rescue;
        if (GetParam().kind == FileKind::fifo) rescue.emplace(path);
        int error = 0;
        std::optional<FileKind> kind;
        EXPECT_FALSE(opener.open(path, error, kind));
        if (rescue) {
            EXPECT_FALSE(rescue->release()) << "the open waited for the FIFO's other end";
        }
        EXPECT_EQ(error, GetParam().error);
        EXPECT_EQ(kind, GetParam().kind);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFileTest,
                         ::testing::Values(NotAFile{"Fifo", FileKind::fifo, ENXIO},
                                           NotAFile{"Socket", FileKind::socket, ENXIO},
                                           NotAFile{"CharacterDevice", FileKind::character_device,
                                                    ENXIO},
                                           NotAFile{"Directory", FileKind::directory, EISDIR}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(OpenFile, TheDescriptorOfAPlainFileBlocksAsUsual) {
    ScratchDir t;
    t.put("A.TXT", "abc");
    const OpenedFile opened = open_file(t.path("A.TXT"), O_RDONLY);
    ASSERT_GE(opened.fd, 0);
    EXPECT_EQ(::fcntl(opened.fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_FALSE(opened.refused_kind);
    ::close(opened.fd);
}

class Links : public ::testing::Test {
  protected:
    void SetUp() override {
        t_.put("TARGET.TXT", "keep");
        fs::create_symlink("TARGET.TXT", t_.path() / "LINK.TXT");
        fs::create_symlink("NOWHERE.TXT", t_.path() / "DANGLE.TXT");
        t_.mkdir("REAL");
        fs::create_directory_symlink("REAL", t_.path() / "VIA");
    }
    ScratchDir t_;
    DriveMapScope drives_{"C=" + t_.root()};
};

// The log (truncated), a bulletin (appended), an attachment copy (created):
// a link in their place is refused, and neither its target nor the file it
// names, if missing, is written.
TEST_F(Links, AFileCreatedOrTruncatedIsNeverReachedThroughALink) {
    const Opener writers[] = {
        text("text write", TextFile::Mode::write),
        text("text append", TextFile::Mode::append),
        binary("wb"),
        binary("w+b"),
        binary("ab"),
        binary("a+b"),
    };
    for (const Opener& opener : writers) {
        for (const char* link : {"C:\\LINK.TXT", "C:\\DANGLE.TXT"}) {
            SCOPED_TRACE(std::string(opener.name) + " " + link);
            int error = 0;
            std::optional<FileKind> kind;
            EXPECT_FALSE(opener.open(link, error, kind));
            EXPECT_EQ(error, ELOOP);
            EXPECT_EQ(kind, FileKind::symbolic_link);
            EXPECT_EQ(t_.get("TARGET.TXT"), "keep");
            EXPECT_FALSE(fs::exists(t_.path() / "NOWHERE.TXT"));
        }
    }
    // Created only where nothing is, a link included.
    BinaryFile file;
    EXPECT_FALSE(file.open("C:\\DANGLE.TXT", "wbx"));
    EXPECT_EQ(file.error(), EEXIST);
    EXPECT_FALSE(fs::exists(t_.path() / "NOWHERE.TXT"));
}

TEST_F(Links, FilesOnlyReadAndDirectoriesOnTheWayAreFollowed) {
    TextFile file;
    ASSERT_TRUE(file.open("C:\\LINK.TXT", TextFile::Mode::read));
    EXPECT_EQ(file.read_line(80)->text, "keep");
    EXPECT_TRUE(file.close());
    BinaryFile data;
    EXPECT_TRUE(data.open("C:\\LINK.TXT", "r+b"));
    EXPECT_TRUE(data.close());
    ASSERT_TRUE(file.open("C:\\VIA\\LOG.TXT", TextFile::Mode::write));
    file.write_line("ok");
    ASSERT_TRUE(file.close());
    EXPECT_EQ(t_.get("REAL/LOG.TXT"), "ok\r\n");
    ASSERT_TRUE(data.open("C:\\VIA\\COPY.ZIP", "wbx"));
    EXPECT_TRUE(data.close());
    EXPECT_TRUE(fs::is_regular_file(t_.path() / "REAL" / "COPY.ZIP"));
}

}  // namespace
}  // namespace zelmora::platform
