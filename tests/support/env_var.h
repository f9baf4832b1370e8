#pragma once
// Process state a test changes for its own scope and puts back afterwards:
// an environment variable, the drive map read from it, the current
// directory.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/dos_path.h"

namespace zelmora::test {

// Sets an environment variable (or unsets it for nullopt) for the life of
// the object; the old value, or its absence, comes back at the end.
class EnvVar {
  public:
    EnvVar(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        set(value);
    }
    ~EnvVar() { set(old_); }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

  private:
    void set(const std::optional<std::string>& value) const {
        if (value) {
            ::setenv(name_.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    std::string name_;
    std::optional<std::string> old_;
};

// Sets ZELMORA_DRIVES (or unsets it for nullopt) and reloads the map; the
// old value comes back, and is loaded again, at the end of the scope.
class DriveMapScope {
  public:
    explicit DriveMapScope(std::optional<std::string> value)
        : variable_(std::in_place, "ZELMORA_DRIVES", std::move(value)) {
        platform::reload_drive_map();
    }
    ~DriveMapScope() {
        variable_.reset();
        platform::reload_drive_map();
    }
    DriveMapScope(const DriveMapScope&) = delete;
    DriveMapScope& operator=(const DriveMapScope&) = delete;

  private:
    std::optional<EnvVar> variable_;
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

}  // namespace zelmora::test
