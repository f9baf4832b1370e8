// Damaged and hostile files of every kind the program reads, each with what
// the sysop must see: a clear message and exit code 1, or a run that goes
// on. The damaged file itself is never "repaired" by a write.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "tests/reliability/board_fixture.h"
#include "tests/support/file_io.h"

namespace zelmora::reliability {
namespace {

// Each row of a table pairs one board file with a function that damages it and with the exit code
// and text the run must then give. The parameterised test builds a fresh board, applies the
// damage, keeps the damaged bytes, runs the program headless and compares. The damage has to come
// after the board is made and before the bytes are read, since those bytes are what the file must
// still hold at the end.
struct Hostile {
    const char* name;
    const char* file;  // under the drive root, '/'-separated
    std::function<void(const fs::path&)> damage;
    int exit_code;
    std::string said;  // standard output and standard error together
};
// Found by GoogleTest through the argument's namespace, so a failure shows the case name and not a
// dump of the struct's bytes.
void PrintTo(const Hostile& h, std::ostream* os) {
    *os << h.name;
}

// Only shortens if the file is longer than `size`; a shorter one would be padded with zeros. 65 *
// 1000 + 7 leaves 1000 whole 65-byte slots and 7 bytes of the next.
void cut_to(const fs::path& p, std::uintmax_t size) {
    fs::resize_file(p, size);
}
void append(const fs::path& p, const std::string& bytes) {
    test::write_file(p, test::read_file(p) + bytes);
}

std::string long_line(char c, std::size_t n) {
    return std::string(n, c);
}

// A xorshift generator, of which each step gives its low byte. The seed must not be zero, or every
// byte would be zero.
std::string binary_junk(std::size_t n) {
    std::string s;
    std::uint32_t x = 2463534242u;  // the same junk every run
    for (std::size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s += static_cast<char>(x & 0xFF);
    }
    return s;
}

// An empty `said` demands silence on both streams, not just any output.
const Hostile start_up_cases[] = {
    {"SysDat1OfOneHundredBytes", "TRIBBS/SYSDAT1.DAT", [](const fs::path& p) { cut_to(p, 100); }, 1,
     "Zelmora - Error: Possibly Corrupted Data File: C:\\TRIBBS\\SYSDAT1.DAT\n"},
    {"SysDat2OfOneHundredBytes", "TRIBBS/SYSDAT2.DAT", [](const fs::path& p) { cut_to(p, 100); }, 1,
     "Zelmora - Error: Possibly Corrupted Data File: C:\\TRIBBS\\SYSDAT2.DAT\n"},
    {"UsersDatEndingInAPartialRecord", "TRIBBS/MWORK/USERS.DAT",
     [](const fs::path& p) { append(p, std::string(300, 'P')); }, 0, ""},
    {"UsersIndexShorterThanItsSlots", "TRIBBS/MWORK/USERS.IDX",
     [](const fs::path& p) { cut_to(p, 65 * 1000 + 7); }, 0, ""},
    {"AliasIndexEmpty", "TRIBBS/MWORK/ALIAS.IDX", [](const fs::path& p) { cut_to(p, 0); }, 0, ""},
    {"IniOfBinaryJunk", "ZELMORA/ZELMORA.INI",
     [](const fs::path& p) { test::write_file(p, binary_junk(3000)); }, 1,
     "Zelmora - Warning: C:\\ZELMORA\\ZELMORA.INI missing configuration section - Create "
     "new?\n"},
    {"IniWithALineOfTenThousandCharacters", "ZELMORA/ZELMORA.INI",
     [](const fs::path& p) { append(p, long_line('k', 10000) + "\r\n"); }, 0, ""},
    {"IniWithAValueOfTenThousandCharacters", "ZELMORA/ZELMORA.INI",
     [](const fs::path& p) { append(p, "[Zelmora]\r\nSysop = " + long_line('v', 10000) + "\r\n"); },
     0, ""},
    {"IniWithJunkAfterItsKeys", "ZELMORA/ZELMORA.INI",
     [](const fs::path& p) { append(p, binary_junk(2000)); }, 0, ""},
};

class HostileStartUp : public BoardTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileStartUp, EndsWithItsMessageOrGoesOnAndLeavesTheFileAsItWas) {
    const Hostile& h = GetParam();
    const auto& board = make_board();
    const fs::path file = scratch_.path() / h.file;
    h.damage(file);
    // Read after the damage, so any later write that changes the bytes, even a repair, fails the
    // last check.
    const std::string damaged = test::read_file(file);
    const test::ProcessResult result = run_headless({board.ini_path});
    EXPECT_EQ(result.exit_code, h.exit_code);
    EXPECT_EQ(result.out + result.err, h.said);
    EXPECT_EQ(test::read_file(file), damaged);
}

// The names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Files, HostileStartUp, ::testing::ValuesIn(start_up_cases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace zelmora::reliability
