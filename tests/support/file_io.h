#pragma once
// Reading back the files a test's program wrote, and writing the files it
// reads, byte for byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::test {

// The whole content of a file; empty when it cannot be read. Copied buffer by
// buffer, not through a character iterator: a test may read back a program of
// many megabytes, and unoptimised test code would take a minute over it under
// the sanitizers.
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    return std::move(bytes).str();
}

// Creates the file (and its directories) holding exactly these bytes.
inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The bytes of a file that must be readable.
inline std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    const std::string bytes = read_file(path);
    return {bytes.begin(), bytes.end()};
}

inline void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out) << "cannot write " << path;
}

// The text stored at an offset, up to its NUL.
inline std::string text_at(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::string out;
    while (offset < bytes.size() && bytes[offset] != 0)
        out += static_cast<char>(bytes[offset++]);
    return out;
}

inline unsigned le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<unsigned>(b.at(at)) | (static_cast<unsigned>(b.at(at + 1)) << 8);
}

inline std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b.at(at)) | (static_cast<std::uint32_t>(b.at(at + 1)) << 8) |
           (static_cast<std::uint32_t>(b.at(at + 2)) << 16) |
           (static_cast<std::uint32_t>(b.at(at + 3)) << 24);
}

}  // namespace zelmora::test
