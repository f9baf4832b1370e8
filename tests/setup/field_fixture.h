#pragma once
// The setup tests start from the program's look on a blank screen, with the
// cursor where the program starts it.

#include <string>

#include "platform/cursor.h"
#include "setup/edit_field.h"
#include "tests/ui/screen_fixture.h"

namespace zelmora::testing {

class FieldTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        set_startup_edit_field_defaults();
        platform::reset_cursor();
    }
    void TearDown() override {
        set_startup_edit_field_defaults();
        platform::reset_cursor();
        ScreenTest::TearDown();
    }
};

// Feeds each character of text to the field as a typed key.
inline void type(EditField& field, std::string_view text) {
    for (char c : text)
        field.handle_key(static_cast<unsigned char>(c));
}

}  // namespace zelmora::testing
