// The line that sums a run up for the sysop at the terminal.
#include <gtest/gtest.h>

#include "run/run_summary.h"

namespace zelmora {
namespace {

TEST(RunSummaryLine, CountsEachFigureInWordsWithTheLogLast) {
    struct Case {
        RunFigures figures;
        const char* line;
    };
    const Case cases[] = {
        {{36, 3, 12, 0, "C:\\ZELMORA\\ZELMORA.LOG"},
         "Zelmora: 36 users, 3 e-mails, 12 bulletin files, 0 errors; log "
         "C:\\ZELMORA\\ZELMORA.LOG"},
        {{1, 1, 1, 1, "/srv/bbs/zelmora.log"},
         "Zelmora: 1 user, 1 e-mail, 1 bulletin file, 1 error; log /srv/bbs/zelmora.log"},
        {{0, 0, 0, 2, "C:\\ZELMORA\\NIGHT.LOG"},
         "Zelmora: 0 users, 0 e-mails, 0 bulletin files, 2 errors; log C:\\ZELMORA\\NIGHT.LOG"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run_summary_line(c.figures), c.line);
}

}  // namespace
}  // namespace zelmora
