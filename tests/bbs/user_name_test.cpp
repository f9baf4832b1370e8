#include "bbs/user_name.h"

#include <gtest/gtest.h>

#include <string>

namespace zelmora {
namespace {

TEST(NormalizeUserName, TrimsAndCapitalisesEveryBlankSeparatedWord) {
    struct Case {
        std::string in;
        std::string out;
    } const cases[] = {
        {"  jOHN   smith  ", "John   Smith"},  // inner blanks stay
        {"JOHN q. PUBLIC", "John Q. Public"},
        {"mary-jane o'neil", "Mary-jane O'neil"},  // a hyphen separates no words
        {"ann\tlee", "Ann\tlee"},                  // nor does a tab
        {"\xE9LAN VITAL", "\xE9lan Vital"},        // only ASCII letters change
        {"x", "X"},
        {"", ""},
        {"    ", ""},
        {"1st PLACE", "1st Place"},
    };
    for (const auto& c : cases) {
        std::string name = c.in;
        normalize_user_name(name);
        EXPECT_EQ(name, c.out) << '"' << c.in << '"';
    }
}

TEST(SameNameIgnoringCase, ComparesWholeNames) {
    EXPECT_TRUE(same_name_ignoring_case("Sam Sysop", "SAM SYSOP"));
    EXPECT_FALSE(same_name_ignoring_case("Sam Sysop", "Sam Sysop "));
    EXPECT_FALSE(same_name_ignoring_case("Sam", "Sam Sysop"));
    EXPECT_FALSE(same_name_ignoring_case("\xE9", "\xC9"));  // no folding beyond ASCII
}

}  // namespace
}  // namespace zelmora
