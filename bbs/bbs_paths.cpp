#include "bbs/bbs_paths.h"

namespace zelmora {
namespace {

bool ends_in_separator(std::string_view path) {
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

}  // namespace

std::string as_directory(std::string_view path) {
    if (path.empty()) return {};
    if (ends_in_separator(path)) return std::string(path);
    // A host path goes on with the host's separator, a DOS path with DOS's.
    return std::string(path) + (path.front() == '/' ? '/' : '\\');
}

void BbsPaths::set_main_path(std::string_view path) {
    main_path = as_directory(path);
}

void BbsPaths::set_system_directory(std::string_view path) {
    system_directory = as_directory(path);
}

}  // namespace zelmora
