#pragma once
// Moved to tests/support (file_io.h, scratch_dir.h); these names stay for
// tests written against the old place.

#include "tests/support/file_io.h"
#include "tests/support/scratch_dir.h"

namespace zelmora::bbs_test {

using TempDir = test::ScratchDir;
using test::file_bytes;
using test::le16;
using test::le32;
using test::text_at;
using test::write_bytes;

}  // namespace zelmora::bbs_test
