#include "config/node_file_search.h"

#include "platform/binary_file.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zelmora {

bool readable_file(std::string_view path) {
    const std::optional<platform::FileStatus> status = platform::file_status(path);
    if (!status || status->is_directory) return false;
    platform::BinaryFile file;
    return file.open(path, "rb");
}

std::string node_file_in(std::string_view directory) {
    std::string path(directory);
    if (!path.empty() && !platform::is_path_separator(path.back())) {
        path += path.front() == '/' ? '/' : '\\';
    }
    path += node_file_name;
    return path;
}

std::vector<std::string> node_file_candidates(std::string_view hint, std::string_view home_dir) {
    std::vector<std::string> candidates;
    if (!hint.empty()) candidates.push_back(node_file_in(hint));
    if (!home_dir.empty()) candidates.push_back(node_file_in(home_dir));
    // The current directory and the PATH are host directories; they are
    // named in full, and in DOS form where a drive holds them, so that the
    // directory found still means the same after a change of directory.
    const std::string here = platform::current_directory();
    std::vector<std::string> directories{here};
    for (std::string directory : platform::search_path_directories()) {
        if (!directory.starts_with('/')) directory = here + "/" + directory;
        directories.push_back(std::move(directory));
    }
    for (const std::string& directory : directories) {
        std::string candidate = node_file_in(platform::to_dos_path(directory));
        // A directory the PATH names twice is looked in once.
        if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
            candidates.push_back(std::move(candidate));
    }
    candidates.emplace_back(default_node_file);
    return candidates;
}

std::optional<std::string> find_node_file(std::string_view hint, std::string_view home_dir) {
    for (std::string& candidate : node_file_candidates(hint, home_dir))
        if (readable_file(candidate)) return std::move(candidate);
    return std::nullopt;
}

}  // namespace zelmora
