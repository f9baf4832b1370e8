// cmake --install, as a sysop runs it: one folder with the program, its help
// file, the reader and the sample templates, and the manual page apart.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "tests/support/file_io.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/shell_command.h"

namespace {

namespace fs = std::filesystem;
using zelmora::test::file_bytes;
using zelmora::test::ScratchDir;

int shell(const std::string& command, std::string* output = nullptr) {
    zelmora::test::ShellResult run = zelmora::test::run_shell(command + " 2>&1");
    if (output != nullptr) *output = std::move(run.text);
    return run.status;
}

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(Install, ProgramHelpReaderAndTemplatesInOneFolder) {
    ScratchDir dir;
    const fs::path prefix = dir.path() / "zelmora";
    std::string output;
    ASSERT_EQ(shell(std::string(ZEL_CMAKE_COMMAND) + " --install " + ZEL_BINARY_DIR + " --prefix " +
                        prefix.string() + " --component program",
                    &output),
              0)
        << output;
    std::set<std::string> expected = {"zelmora",      "zelmora-readmsgs", "EXPIRING.MSG",
                                      "EXPIRING.ANS", "EXPIRING.BBS",     "EXPIRING.RIP",
                                      "EXPIRED.ANS",  "EXPIRED.BBS",      "EXPIRED.RIP"};
    if (fs::exists(fs::path(ZEL_SOURCE_DIR) / "ZELMORA.HLP")) expected.insert("ZELMORA.HLP");
    EXPECT_EQ(names_in(prefix), expected);

    // The templates are installed byte for byte, DOS text as written.
    EXPECT_EQ(file_bytes(prefix / "EXPIRED.RIP"),
              file_bytes(fs::path(ZEL_SOURCE_DIR) / "templates" / "EXPIRED.RIP"));

    ASSERT_EQ(shell((prefix / "zelmora").string() + " --version", &output), 0);
    EXPECT_EQ(output, "Zelmora 10.0.1.2\n");
}

// An upgrade installs over the folder a sysop has been using: a template
// edited there stays as it is, the new sample lands in samples/, and a
// template the sysop never touched is left alone without a copy.
TEST(Install, ASecondInstallKeepsTheSysopsEditedTemplates) {
    ScratchDir dir;
    const fs::path prefix = dir.path() / "zelmora";
    const std::string install = std::string(ZEL_CMAKE_COMMAND) + " --install " + ZEL_BINARY_DIR +
                                " --prefix " + prefix.string() + " --component program";
    std::string output;
    ASSERT_EQ(shell(install, &output), 0) << output;
    EXPECT_FALSE(fs::exists(prefix / "samples"));

    const std::string edited = "Dear @USER@,\r\nOur own words.\r\n";
    zelmora::test::write_file(prefix / "EXPIRING.MSG", edited);
    ASSERT_EQ(shell(install, &output), 0) << output;

    EXPECT_EQ(zelmora::test::read_file(prefix / "EXPIRING.MSG"), edited);
    EXPECT_EQ(file_bytes(prefix / "samples" / "EXPIRING.MSG"),
              file_bytes(fs::path(ZEL_SOURCE_DIR) / "templates" / "EXPIRING.MSG"));
    EXPECT_EQ(names_in(prefix / "samples"), std::set<std::string>{"EXPIRING.MSG"});
    EXPECT_NE(output.find("samples/EXPIRING.MSG"), std::string::npos) << output;
}

TEST(Install, TheManualPagesGoUnderShareMan) {
    ScratchDir dir;
    std::string output;
    ASSERT_EQ(shell(std::string(ZEL_CMAKE_COMMAND) + " --install " + ZEL_BINARY_DIR + " --prefix " +
                        dir.path().string(),
                    &output),
              0)
        << output;
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "share" / "man" / "man1" / "zelmora.1"));
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "share" / "man" / "man1" / "zelmora-readmsgs.1"));
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "zelmora"));
}

}  // namespace
