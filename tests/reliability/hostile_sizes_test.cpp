// Sizes the message base's signed 32-bit fields cannot hold: a text file of
// 2 GiB or more (a sparse file here), one that a reminder would take past
// it, and a conference whose last message number leaves no room. The
// posting is refused with a message that says why before anything of it is
// written; just inside the limits it goes out as ever.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/reliability/message_base_check.h"
#include "tests/run/run_board.h"
#include "tests/support/file_io.h"

namespace zelmora::reliability {
namespace {

namespace fs = std::filesystem;

struct SizeCase {
    const char* name;
    std::int32_t last_number;   // in MCONF.DAT
    std::uintmax_t text_bytes;  // M0001.TXT, sparse
    int reminder_lines;         // 3: one part; 250: two parts
    const char* refusal;        // nothing when the reminder goes out
};

// Fred's reminder of three lines takes 90 bytes with its taglines and NUL:
// it may start at 2,147,483,557 at the latest, to end at 2,147,483,647.
constexpr std::uintmax_t two_gib = 2147483648u;
const SizeCase size_cases[] = {
    {"TextFileOfTwoGiB", 41, two_gib, 3,
     "Zelmora - Error: Unable to post: C:\\TRIBBS\\MWORK\\M0001.TXT holds 2147483648 bytes, "
     "too many for another message (texts must end within 2 GiB)"},
    {"TextFileFarBeyond", 41, 3 * two_gib, 3,
     "Zelmora - Error: Unable to post: C:\\TRIBBS\\MWORK\\M0001.TXT holds 6442450944 bytes, "
     "too many for another message (texts must end within 2 GiB)"},
    {"ReminderWouldEndPastIt", 41, two_gib - 90, 3,
     "Zelmora - Error: Unable to post: C:\\TRIBBS\\MWORK\\M0001.TXT holds 2147483558 bytes, "
     "too many for another message (texts must end within 2 GiB)"},
    {"ReminderEndsAtTheLastByte", 41, two_gib - 91, 3, nullptr},
    {"LastNumberIsTheHighest", 2147483647, 0, 3,
     "Zelmora - Error: Unable to post: message numbers of conference 1 would pass 2147483647 "
     "(the last is 2147483647)"},
    {"TwoPartsOneNumberLeft", 2147483646, 0, 250,
     "Zelmora - Error: Unable to post: message numbers of conference 1 would pass 2147483647 "
     "(the last is 2147483646)"},
    {"OnePartTakesTheHighest", 2147483646, 0, 3, nullptr},
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class HostileSizes : public ::testing::TestWithParam<SizeCase> {
  protected:
    fs::path mwork() const { return board_.board().mwork_dir; }
    run_test::RunBoard board_;
};

TEST_P(HostileSizes, APostingThatWouldNotFitIsRefusedBeforeItWrites) {
    const SizeCase& c = GetParam();
    run_test::describe_every_kind(board_, {{"Message", "C:\\ZELMORA\\REMIND.TXT"}});
    std::vector<std::string> lines = {"Dear @FIRST@,", "renew soon."};
    for (int i = 3; i <= c.reminder_lines; ++i)
        lines.push_back("Line " + std::to_string(i) + ".");
    board_.description.text_files = {{"ZELMORA\\REMIND.TXT", lines}};
    board_.description.conferences[0].last_message = c.last_number;
    board_.write();
    test::write_file(mwork() / "M0001.TXT", "");
    fs::resize_file(mwork() / "M0001.TXT", c.text_bytes);
    const auto mconf_before = test::file_bytes(mwork() / "MCONF.DAT");
    const auto users_before = test::file_bytes(mwork() / "USERS.DAT");

    const test::ProcessResult r = board_.run({board_.board().ini_path});
    if (c.refusal == nullptr) {
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        const auto hdr = test::file_bytes(mwork() / "M0001.HDR");
        ASSERT_EQ(hdr.size(), 1024u);
        EXPECT_EQ(s32(hdr, 303), c.last_number + 1);
        EXPECT_EQ(static_cast<std::uintmax_t>(s32(hdr, 295)), c.text_bytes);
        EXPECT_EQ(fs::file_size(mwork() / "M0001.TXT"), c.text_bytes + 90);
        return;
    }
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE((r.out + r.err).find(c.refusal), std::string::npos) << r.out << r.err;
    // Nothing of the posting is there: no text, no header, no number, no credit.
    EXPECT_EQ(fs::file_size(mwork() / "M0001.TXT"), c.text_bytes);
    EXPECT_FALSE(fs::exists(mwork() / "M0001.HDR") && fs::file_size(mwork() / "M0001.HDR") > 0);
    EXPECT_EQ(test::file_bytes(mwork() / "MCONF.DAT"), mconf_before);
    EXPECT_EQ(test::file_bytes(mwork() / "USERS.DAT"), users_before);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HostileSizes, ::testing::ValuesIn(size_cases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace zelmora::reliability
