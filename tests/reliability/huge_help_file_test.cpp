// A help file of 100 MB (created sparse, so at once, and removed with the
// test's directory): the help viewer opens it, shows its first page, goes to
// its end and shows the last page, and the NUL bytes of the hole in between
// show as blanks.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "setup/text_viewer.h"
#include "tests/setup/viewer_fixture.h"
#include "ui/keyboard.h"

namespace zelmora {
namespace {

class HugeHelpFile : public testing::ViewerTest {};

TEST_F(HugeHelpFile, OpensShowsItsFirstAndLastPagesAndScrollsThrough) {
    const std::string path = dir() / "ZELMORA.HLP";
    const off_t size = 100L * 1024 * 1024;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string first = "First line of help\r\n";
    const std::string last = "\r\nLast line of help\r\n";
    ASSERT_EQ(::pwrite(fd, first.data(), first.size(), 0), static_cast<ssize_t>(first.size()));
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ASSERT_EQ(::pwrite(fd, last.data(), last.size(), size - static_cast<off_t>(last.size())),
              static_cast<ssize_t>(last.size()));
    ::close(fd);

    HelpViewer help(1, 1, 80, 25);
    help.open_file(path);
    EXPECT_TRUE(help.problem().empty()) << help.problem();
    help.go_top();
    help.draw();
    std::string screen;
    for (int row = 0; row < 25; ++row)
        screen += testing::row_text(row) + "\n";
    EXPECT_NE(screen.find("First line of help"), std::string::npos) << screen;
    help.handle_key(key::end);
    screen.clear();
    for (int row = 0; row < 25; ++row)
        screen += testing::row_text(row) + "\n";
    EXPECT_NE(screen.find("Last line of help"), std::string::npos) << screen;
    help.handle_key(key::page_up);
    help.handle_key(key::home);
    help.hide();
}

}  // namespace
}  // namespace zelmora
