#pragma once
// Text files for the viewer tests, in a directory of their own that goes
// with the test.

#include <string>
#include <string_view>

#include "tests/setup/field_fixture.h"
#include "tests/support/file_io.h"
#include "tests/support/scratch_dir.h"

namespace zelmora::testing {

class ViewerTest : public FieldTest {
  protected:
    // Lines "line 1" .. "line n", each ended with CR LF.
    std::string numbered_file(std::string_view name, int n) {
        std::string bytes;
        for (int i = 1; i <= n; ++i)
            bytes += "line " + std::to_string(i) + "\r\n";
        return file(name, bytes);
    }
    std::string file(std::string_view name, std::string_view bytes) {
        const std::string path = dir_ / name;
        test::write_file(path, bytes);
        return path;
    }
    const test::ScratchDir& dir() const { return dir_; }

  private:
    test::ScratchDir dir_;
};

// The text of a screen row (0-based) from 0-based column 1, trailing blanks
// dropped.
inline std::string row_text(int row, int columns = 78) {
    std::string text = text_at(1, row, columns);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

}  // namespace zelmora::testing
