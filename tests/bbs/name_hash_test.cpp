#include "bbs/name_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace zelmora {
namespace {

// The hash written as the polynomial it is, sum of c * 256^k mod 65521,
// evaluated with 64-bit powers rather than the running form the code uses.
std::int64_t polynomial_hash(const std::string& name) {
    std::int64_t sum = 0, power = 1;
    for (auto it = name.rbegin(); it != name.rend(); ++it) {
        unsigned char c = static_cast<unsigned char>(*it);
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
        sum = (sum + c * power) % 65521;
        power = power * 256 % 65521;
    }
    return sum;
}

TEST(NameHash, FoldsCaseOfAsciiLettersOnly) {
    struct Case {
        std::string name;
        std::int32_t hash;
    } const cases[] = {
        {"ABC", 17938},  // (65 * 65536 + 66 * 256 + 67) mod 65521
        {"abc", 17938},
        {"aBc", 17938},
        {"", 0},
        {"A", 65},
        {"OKZO", 65520},  // the largest hash: home slot 65521
        {"\xFF", 255},    // a high byte counts by its unsigned value
        {"A\xFF", 65 * 256 + 255},
        {"\xE9", 0xE9},  // not folded to anything
    };
    for (const auto& c : cases)
        EXPECT_EQ(name_hash(c.name), c.hash) << c.name;
    EXPECT_EQ(home_slot("ABC"), 17939);
    EXPECT_EQ(home_slot("abc"), 17939);
}

TEST(NameHash, MatchesThePolynomialForLongNames) {
    const std::string names[] = {"Sam Sysop", "John Q. Public", std::string(60, 'z'),
                                 "Mary-Jane O'Neil \x80\xFE\xFF"};
    for (const auto& name : names)
        EXPECT_EQ(name_hash(name), polynomial_hash(name)) << name;
}

TEST(NameHash, ProbingWrapsFromTheLastSlotToTheFirst) {
    EXPECT_EQ(next_slot(65521), 1);
    EXPECT_EQ(next_slot(1), 2);
    EXPECT_EQ(next_slot(65520), 65521);
}

}  // namespace
}  // namespace zelmora
