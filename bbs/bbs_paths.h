#pragma once
// The places of the BBS this node belongs to, filled when the BBS is located
// (part of its Board).

#include <cstdint>
#include <string>
#include <string_view>

namespace zelmora {

struct BbsPaths {
    std::string main_path;              // the BBS main directory, ending in '\'
    std::string system_directory;       // where SYSDAT2.DAT was found, ending in '\'
    std::int16_t conference_count = 0;  // records of MWORK\MCONF.DAT
    std::int16_t file_area_count = 0;   // records of MWORK\FAREA.DAT

    // Store a directory ending in '\' ('/' for a host path), so that a
    // name can always be appended: a SYSDAT2.DAT edited by hand may lack the
    // closing '\'. The text is never cut, since a shortened path would name
    // another directory. An empty text stays empty.
    void set_main_path(std::string_view path);
    void set_system_directory(std::string_view path);
};

// A directory text as BbsPaths stores it.
std::string as_directory(std::string_view path);

}  // namespace zelmora
