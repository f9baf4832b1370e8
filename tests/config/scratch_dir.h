#pragma once
// Moved to tests/support (scratch_dir.h, file_io.h); these names stay for
// tests written against the old place.

#include "tests/support/file_io.h"
#include "tests/support/scratch_dir.h"

namespace zelmora::testing {

using test::read_file;
using test::ScratchDir;
using test::write_file;

}  // namespace zelmora::testing
