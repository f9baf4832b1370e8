// Faults during a save of the configuration, as the setup program saves it:
// the n-th open, read, write, seek or lock of the save fails. The save
// reports it (1) and the file is the old one, whole; or it reports success
// (0) and the file is the new one. Never a cut or half-written file, both
// when the new text goes to a file beside it and when a second link makes
// the save rewrite the file where it stands.

#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "config/ini_file.h"
#include "platform/fault_injection.h"
#include "tests/support/file_io.h"
#include "tests/support/scratch_dir.h"

namespace zelmora {
namespace {

using platform::FaultPoint;
using platform::FileCall;

std::atomic<int> g_kind{-1};
std::atomic<long> g_fail_at{0};
std::atomic<long> g_seen[5];

int nth_call_fails(const FaultPoint& point) {
    const int kind = static_cast<int>(point.call);
    const long seen = ++g_seen[kind];
    if (kind == g_kind && seen == g_fail_at) return kind == 1 ? EIO : ENOSPC;
    return 0;
}

const std::string old_text =
    "; the sysop's own notes\r\nSysop = Sam Sysop\r\n[Zelmora]\r\nDays Warning = 15\r\n";

TEST(IniSaveFaults, EverySaveEndsWithTheOldFileOrTheNewOneWhole) {
    int cases = 0;
    for (const bool linked : {false, true}) {
        for (int kind = 0; kind < 5; ++kind) {
            for (long n = 1;; ++n) {
                SCOPED_TRACE(std::string(linked ? "linked " : "") + "call " + std::to_string(kind) +
                             " #" + std::to_string(n));
                test::ScratchDir dir;
                const std::string path = dir / "ZELMORA.INI";
                test::write_file(path, old_text);
                if (linked) {
                    ASSERT_EQ(::link(path.c_str(), (dir / "COPY.INI").c_str()), 0);
                }
                IniFile ini;
                ASSERT_TRUE(ini.load(path));
                ini.select_section("Zelmora");
                ini.set_value("Days Warning", "20");
                ini.set_value("Attachment", std::string(3000, 'A'));
                const std::string new_text = ini.compose();
                for (auto& s : g_seen)
                    s = 0;
                g_kind = kind;
                g_fail_at = n;
                bool saved = false;
                {
                    platform::FaultScope faults(nth_call_fails);
                    saved = ini.save();
                }
                const bool fired = g_seen[kind] >= n;
                const std::string now = test::read_file(path);
                if (saved) {
                    EXPECT_EQ(now, new_text);
                } else {
                    EXPECT_EQ(now, old_text);
                }
                if (!fired) {
                    EXPECT_TRUE(saved);
                    break;
                }
                ++cases;
            }
        }
    }
    RecordProperty("faults_injected", cases);
    std::printf("INI save: %d faults injected\n", cases);
}

}  // namespace
}  // namespace zelmora
