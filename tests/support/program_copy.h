#pragma once
// A test's own name for a built program, in a directory of the test's: the
// program keeps its transaction log beside itself, so each test that runs it
// runs it from a place of its own.

#include <filesystem>
#include <system_error>

namespace zelmora::test {

// Links `binary` in as `where` (a copy where a link cannot be made, as across
// file systems), replacing whatever had that name; returns `where`.
inline std::filesystem::path place_program(const std::filesystem::path& binary,
                                           const std::filesystem::path& where) {
    std::error_code error;
    std::filesystem::remove(where, error);
    std::filesystem::create_hard_link(binary, where, error);
    if (error)
        std::filesystem::copy_file(binary, where,
                                   std::filesystem::copy_options::overwrite_existing);
    return where;
}

}  // namespace zelmora::test
