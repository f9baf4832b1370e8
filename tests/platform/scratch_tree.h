#pragma once
// A throw-away host directory for one test, with a drive map pointing into
// it and a way back to the current directory the test started in.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_path.h"

namespace zelmora::platform_testing {

class ScratchTree {
  public:
    ScratchTree() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zelmora-plat-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        // Canonical, so that it compares equal to what getcwd() reports.
        root_ = std::filesystem::canonical(pattern).string();
    }
    ~ScratchTree() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ScratchTree(const ScratchTree&) = delete;
    ScratchTree& operator=(const ScratchTree&) = delete;

    const std::string& root() const { return root_; }
    std::string path(std::string_view relative) const {
        return relative.empty() ? root_ : root_ + "/" + std::string(relative);
    }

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
    std::string get(std::string_view relative) const {
        std::ifstream in(path(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(std::string_view relative) const {
        return std::filesystem::exists(std::filesystem::symlink_status(path(relative)));
    }

  private:
    std::string root_;
};

// Sets ZELMORA_DRIVES (or unsets it for nullopt) and reloads the map; the
// old value comes back at the end of the scope.
class DriveMapScope {
  public:
    explicit DriveMapScope(std::optional<std::string> value) {
        if (const char* old = std::getenv("ZELMORA_DRIVES")) old_ = old;
        set(value);
    }
    ~DriveMapScope() { set(old_); }
    DriveMapScope(const DriveMapScope&) = delete;
    DriveMapScope& operator=(const DriveMapScope&) = delete;

  private:
    static void set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv("ZELMORA_DRIVES", value->c_str(), 1);
        } else {
            ::unsetenv("ZELMORA_DRIVES");
        }
        platform::reload_drive_map();
    }
    std::optional<std::string> old_;
};

// Changes the current directory for the scope.
class CurrentDirScope {
  public:
    explicit CurrentDirScope(const std::string& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~CurrentDirScope() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }
    CurrentDirScope(const CurrentDirScope&) = delete;
    CurrentDirScope& operator=(const CurrentDirScope&) = delete;

  private:
    std::filesystem::path old_;
};

}  // namespace zelmora::platform_testing
