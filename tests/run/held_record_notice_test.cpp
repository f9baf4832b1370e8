// The notice of a wait for a record a node holds: the file, the records,
// the whole seconds waited.
#include <gtest/gtest.h>

#include <chrono>

#include "run/held_record_notice.h"

namespace zelmora {
namespace {

using namespace std::chrono_literals;

TEST(HeldRecordText, NamesTheFileTheRecordsAndTheWholeSecondsWaited) {
    struct Case {
        HeldBytes held;
        std::chrono::milliseconds waited;
        const char* text;
    };
    const Case cases[] = {
        {{"USERS.DAT", 14, 1}, 3000ms, "Waiting for USERS.DAT record 14: 3 s"},
        {{"USERS.DAT", 14, 1}, 1999ms, "Waiting for USERS.DAT record 14: 1 s"},
        {{"USERS.IDX", 1, 40}, 12500ms, "Waiting for USERS.IDX records 1 to 40: 12 s"},
        {{"M0001.TXT", 0, 0}, 59023ms, "Waiting for M0001.TXT: 59 s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(held_record_text(c.held, c.waited), c.text);
}

}  // namespace
}  // namespace zelmora
