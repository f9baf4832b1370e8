// What number and path fields let the sysop type.

#include <gtest/gtest.h>

#include <string>

#include "tests/setup/field_fixture.h"

namespace zelmora {
namespace {

using testing::text_at;
using testing::type;

class FilteredField : public testing::FieldTest {};

constexpr int k_ins = 338, k_ctrl_y = 25, k_ctrl_home = 375, k_ctrl_end = 373, k_home = 327,
              k_del = 339, k_backspace = 8, k_end = 335;

TEST_F(FilteredField, IntegerFieldTakesDigitsAndSignsOnly) {
    IntegerField field(1, 1);
    for (int k : {int{'.'}, int{'a'}, int{'Z'}, int{' '}, int{','}, k_ins, k_ctrl_y, k_ctrl_home,
                  k_ctrl_end, 0xE9})
        EXPECT_EQ(field.handle_key(k), k) << "key " << k;
    EXPECT_EQ(field.buffer(), "");
    EXPECT_TRUE(field.insert_mode());

    type(field, "-1+2");
    EXPECT_EQ(field.buffer(), "-1+2");
    EXPECT_EQ(field.handle_key(k_home), 0);
    EXPECT_EQ(field.handle_key(k_del), 0);
    EXPECT_EQ(field.buffer(), "1+2");
}

TEST_F(FilteredField, NumberFieldTakesTheDecimalPoint) {
    NumberField field(1, 1, 6);
    type(field, "3.5x");
    EXPECT_EQ(field.buffer(), "3.5");
    EXPECT_EQ(field.handle_key(k_backspace), 0);
    EXPECT_EQ(field.buffer(), "3.");
}

TEST_F(FilteredField, NumbersAreClampedToTheirFieldWhenTypedAndHeldWholeWhenGiven) {
    // Five cells: a sixth digit goes nowhere.
    IntegerField conference(1, 1);
    type(conference, "1234567");
    EXPECT_EQ(conference.buffer(), "12345");

    // Language 100 in a two-digit field is held whole and read back whole;
    // the field shows that it does not fit, never a different number.
    IntegerField language(1, 2);
    language.resize(2);
    language.set_width(2);
    language.set_text("100");
    EXPECT_EQ(language.buffer(), "100");
    EXPECT_EQ(language.trimmed_text(), "100");
    language.set_cursor(0);
    language.draw();
    EXPECT_EQ(text_at(0, 1, 4), " ##\x10");
    // Made to fit, it shows its digits again.
    language.handle_key(k_end);
    language.handle_key(k_backspace);
    language.draw();
    EXPECT_EQ(language.buffer(), "10");
    EXPECT_EQ(text_at(0, 1, 3), " 10");
}

TEST_F(FilteredField, PathFieldRefusesWhatNoFileNameHolds) {
    PathField field(1, 1, 80, 50);
    for (char c : std::string(",;|<>\"+=[] "))
        EXPECT_EQ(field.handle_key(c), c) << "'" << c << "'";
    EXPECT_EQ(field.buffer(), "");

    // ':' only just after a drive letter.
    EXPECT_EQ(field.handle_key(':'), ':');
    type(field, "C:\\TRIBBS:");
    EXPECT_EQ(field.buffer(), "C:\\TRIBBS");
    type(field, "\\NODE1");
    EXPECT_EQ(field.buffer(), "C:\\TRIBBS\\NODE1");
}

TEST_F(FilteredField, PathFieldTakesHostPaths) {
    // '/' separates directories on this host and starts every host path.
    PathField field(1, 1, 80, 50);
    type(field, "/srv/bbs/c/TRIBBS/");
    EXPECT_EQ(field.buffer(), "/srv/bbs/c/TRIBBS/");
}

TEST_F(FilteredField, SetTextPutsAnyTextIntoAnyField) {
    PathField path(1, 1, 20, 20);
    path.set_text("a b;c");
    EXPECT_EQ(path.buffer(), "a b;c");
    IntegerField number(1, 2);
    number.set_text("x.y");
    EXPECT_EQ(number.buffer(), "x.y");
}

}  // namespace
}  // namespace zelmora
