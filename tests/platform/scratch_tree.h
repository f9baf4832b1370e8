#pragma once
// Moved to tests/support (scratch_dir.h, env_var.h); these names stay for
// tests written against the old place.

#include "tests/support/env_var.h"
#include "tests/support/scratch_dir.h"

namespace zelmora::platform_testing {

using ScratchTree = test::ScratchDir;
using test::CurrentDirScope;
using test::DriveMapScope;

}  // namespace zelmora::platform_testing
