/*
 * Puts the result of a path probe into words and, for a missing DOS path, looks for a drive map
 * under which it would exist. The hint strips the drive from the path and tries the remainder
 * below other directories: the mapped root's parent, then its subdirectories, then the directories
 * above the program. The first that holds it is named together with the setting to use. The file
 * system and the environment are only read.
 */
#include "config/path_reasons.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace zelmora {

namespace {

namespace fs = std::filesystem;

// A sysop's drive root has few entries; a root that is the host's / or a
// shared temporary directory may have many, and the check must stay quick.
constexpr int directories_searched = 500;

// Drive 0 is A, so 2 gives "C:". A negative number has no letter; callers that get one from
// path_drive test it first.
std::string drive_name(int drive) {
    return std::string(1, static_cast<char>('A' + drive)) + ":";
}

// The components of a DOS path after its drive and root, '\' joined.
std::string below_root(std::string_view path) {
    // "C:\ZELMORA/LOGON.ANS" becomes "ZELMORA\LOGON.ANS", and "C:\" becomes empty.
    if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
    while (!path.empty() && platform::is_path_separator(path.front()))
        path.remove_prefix(1);
    std::string rest(path);
    for (char& c : rest)
        if (c == '/') c = '\\';
    return rest;
}

bool exists_below(const fs::path& root, const std::string& rest) {
    std::string host = root.string();
    // The host root already ends in '/', so a second one is not added there.
    if (!host.ends_with('/')) host += '/';
    for (char c : rest)
        host += c == '\\' ? '/' : c;
    // Through the resolver, so that names match without regard to case as
    // they would under the drive map.
    return platform::path_exists(host);
}

std::string map_advice(int drive, const fs::path& root) {
    return "ZELMORA_DRIVES='" + std::string(1, static_cast<char>('A' + drive)) + "=" +
           root.string() + "'";
}

// The directories above the program, nearest first: a program installed
// in the board's tree lies below the directory that stands for its drive.
constexpr int program_levels_searched = 6;

std::vector<fs::path> program_ancestors() {
    std::vector<fs::path> ancestors;
    fs::path dir = fs::path(platform::program_path()).parent_path();
    for (int i = 0;
         i < program_levels_searched && dir.has_parent_path() && dir != dir.parent_path(); ++i) {
        // The host's root is its own parent and ends the walk unlisted: for
        // /srv/bbs/c/ZELMORA/zelmora the list is /srv/bbs/c/ZELMORA, /srv/bbs/c, /srv/bbs and
        // /srv.
        ancestors.push_back(dir);
        dir = dir.parent_path();
    }
    return ancestors;
}

}  // namespace

std::string created_path(std::string_view directory, std::string_view name) {
    std::string path(directory);
    // Nothing is put between the two parts, so the directory must bring its own trailing
    // separator.
    path += directory.starts_with('/') ? std::string(name) : platform::upper_ascii(name);
    return path;
}

std::string shown_path(std::string_view path, const platform::PathProbe& probe) {
    std::string text(path);
    if (!probe.host.empty() && probe.host != path) text += " (" + probe.host + ")";
    return text;
}

std::string found_there(std::string_view path, const platform::PathProbe& probe) {
    switch (probe.kind) {
        case platform::EntryKind::file:
            return "a file of " + std::to_string(probe.size) +
                   (probe.size == 1 ? " byte" : " bytes");
        case platform::EntryKind::directory:
            return "a directory";
        case platform::EntryKind::missing:
            return std::string("missing (") + std::strerror(probe.error) + ")";
        case platform::EntryKind::unreadable:
            return std::string("unreadable (") + std::strerror(probe.error) + ")";
        case platform::EntryKind::no_drive:
            break;
    }
    // The probe's kind does not say which drive was meant, so it is taken from the path again; a
    // negative answer is shown as "?".
    const int drive = platform::path_drive(path);
    return "on drive " + (drive >= 0 ? drive_name(drive) : std::string("?")) +
           ", which the drive map does not have";
}

std::optional<std::string> drive_map_hint(std::string_view path) {
    if (path.starts_with('/')) return std::nullopt;
    const bool rooted = (path.size() >= 2 && path[1] == ':') ||
                        (!path.empty() && platform::is_path_separator(path.front()));
    // Where a relative path leads depends on the current directory too, so the map alone cannot
    // explain its absence.
    if (!rooted) return std::nullopt;
    const int drive = platform::path_drive(path);
    if (drive < 0) return std::nullopt;
    const std::optional<std::string> mapped = platform::drive_root(drive);
    if (!mapped) return std::nullopt;
    const std::string rest = below_root(path);
    // An empty remainder would be found below every directory that exists and give a false hint.
    if (rest.empty()) return std::nullopt;
    const fs::path root(*mapped);
    const std::string drive_text = drive_name(drive);
    const bool map_unset = std::getenv("ZELMORA_DRIVES") == nullptr;
    const std::string why =
        map_unset ? "ZELMORA_DRIVES is not set, so " + drive_text + " is the host's root /"
                  : drive_text + " is mapped to " + root.string();

    // With C mapped to /srv/bbs/c/ZELMORA, C:\ZELMORA\LOGON.ANS is found from the parent, and the
    // advice is C=/srv/bbs/c. A root of / is its own parent and is passed over.
    if (root.has_parent_path() && root.parent_path() != root &&
        exists_below(root.parent_path(), rest)) {
        return why + ", one level too deep: it is below " + root.parent_path().string() + "; set " +
               map_advice(drive, root.parent_path());
    }
    // The error_code forms end the loop at a root that cannot be listed instead of throwing. Plain
    // files count towards the limit as well, and the listing has no set order, so of several
    // fitting subdirectories the first one met is named.
    std::error_code error;
    int searched = 0;
    for (fs::directory_iterator it(root, error), end;
         !error && it != end && searched < directories_searched; it.increment(error), ++searched) {
        // A separate code, so that one entry whose kind cannot be read is skipped without ending
        // the loop.
        std::error_code kind_error;
        if (!it->is_directory(kind_error)) continue;
        if (exists_below(it->path(), rest)) {
            return why + ", one level too high: it is below " + it->path().string() + "; set " +
                   map_advice(drive, it->path());
        }
    }
    // Reaches a root that is off by several levels, such as / when the board lies in /srv/bbs/c.
    for (const fs::path& above : program_ancestors()) {
        if (above != root && exists_below(above, rest)) {
            return why + "; it is below " + above.string() + ", which holds the program too: set " +
                   map_advice(drive, above);
        }
    }
    // With no better place found, an unset map is still worth naming; a map that is set gets no
    // hint.
    if (map_unset)
        return why + "; set it to the directory that stands for " + drive_text +
               ", for example ZELMORA_DRIVES='" + std::string(1, static_cast<char>('A' + drive)) +
               "=/srv/bbs/c'";
    return std::nullopt;
}

std::vector<std::string> drive_map_lines() {
    const char* variable = std::getenv("ZELMORA_DRIVES");
    if (variable == nullptr) return {"ZELMORA_DRIVES is not set, so C: is the host's root /"};
    std::vector<std::string> lines = {"ZELMORA_DRIVES='" + std::string(variable) + "'"};
    for (const platform::DriveMapping& mapping : platform::drive_map())
        lines.push_back(drive_name(mapping.drive) + " is " + mapping.root);
    return lines;
}

}  // namespace zelmora
