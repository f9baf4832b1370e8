#pragma once
// A throw-away host directory for one test, removed with everything in it at
// the end of the scope, with small helpers to put files in and read them
// back byte for byte. It lives under the test temporary directory (TMPDIR),
// so a run with its own TMPDIR can check that nothing stays behind.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace zelmora::test {

class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelmora-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        // Canonical, so that it compares equal to what getcwd() reports.
        path_ = std::filesystem::canonical(pattern);
        root_ = path_.string();
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    const std::string& root() const { return root_; }
    // A path inside, given relative to the directory ('/'-separated).
    std::string path(std::string_view relative) const {
        return relative.empty() ? root_ : root_ + "/" + std::string(relative);
    }
    std::string operator/(std::string_view name) const { return (path_ / name).string(); }

    // Creates a file (and its directories) holding exactly these bytes.
    void put(std::string_view relative, std::string_view bytes) const {
        std::filesystem::path p = path(relative);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void mkdir(std::string_view relative) const {
        std::filesystem::create_directories(path(relative));
    }
    // The bytes of a file inside; empty when it cannot be read.
    std::string get(std::string_view relative) const {
        std::ifstream in(path(relative), std::ios::binary);
        std::ostringstream bytes;
        if (in) bytes << in.rdbuf();
        return std::move(bytes).str();
    }
    bool exists(std::string_view relative) const {
        return std::filesystem::exists(std::filesystem::symlink_status(path(relative)));
    }
    // True when nothing was written into the directory.
    bool empty() const { return std::filesystem::is_empty(path_); }

  private:
    std::filesystem::path path_;
    std::string root_;
};

}  // namespace zelmora::test
