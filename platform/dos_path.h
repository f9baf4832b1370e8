#pragma once
// DOS paths on a Linux host.
//
// The BBS stores DOS paths (C:\TRIBBS\MWORK\USERS.DAT) and the program keeps
// working with them; only this layer knows where they live on the host. The
// drive map comes from ZELMORA_DRIVES ("C=/srv/bbs/c;D=/srv/bbs/d"); when it
// is unset, C: is the host root. A letter that is not mapped is a drive that
// does not exist.
//
// Resolution rules, chosen so that files written by DOS nodes are found
// whatever case their names have on the host:
// - '\' and '/' both separate components;
// - a path that begins with '/' is a host path and is used as written;
// - each component matches an existing entry exactly, or else the entry that
//   equals it ignoring ASCII case (of several such entries the one that sorts
//   first by byte value, so an all-upper-case name, as DOS stores it, wins);
// - a component that does not exist yet (a file the program is about to
//   create) is upper-cased, as DOS would store it; in a host path it keeps the
//   case the sysop wrote;
// - "." is dropped and ".." never climbs above the drive's root (for a host
//   path, above '/');
// - symbolic links are followed wherever they point, as an emulator's
//   mounted folder follows them; ".." is taken by the path's own text, so it
//   never leaves the drive through a link.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::platform {

inline constexpr int drive_count = 26;  // A: to Z:

// One mapped drive: its number (0 = A:) and the host directory that is its root.
struct DriveMapping {
    int drive = 0;
    std::string root;
};

// The drive map in force, in drive order. It is read from the environment on
// first use and cached; reload_drive_map() reads the variable again (tests
// change it, and a sysop's mistake in it must not outlive a fix).
std::vector<DriveMapping> drive_map();
void reload_drive_map();

// What is wrong with the first ZELMORA_DRIVES entry that cannot be read
// ("Invalid ZELMORA_DRIVES entry "CC=/x": ..."), or nothing when every entry
// can. Such entries map no drive; the program refuses to start with them, so
// that a mistake in the map is never taken for a missing drive.
std::optional<std::string> drive_map_error();
// The first mapped drive whose directory does not exist, as an error that
// names its entry ("Invalid ZELMORA_DRIVES entry "D=/srv/d": no such
// directory"), or nothing. Kept apart from drive_map_error, which reads the
// text only: the drive table still calls such a drive "not ready" when its
// directory goes away later, but at start-up a mistyped root is a mistake to
// name, not a puzzle about a missing drive.
std::optional<std::string> missing_drive_root_error();

// The host root of a drive (0 = A:), or nothing when the drive is not mapped.
std::optional<std::string> drive_root(int drive);

// The drive whose root holds the host's current directory (the deepest such
// root when roots nest), or -1 when no mapped drive holds it.
int current_drive();

// The drive a DOS path names: its letter, or the current drive when it has
// none. -1 for a host path, or when there is no current drive.
int path_drive(std::string_view path);

// True for '\' and '/'.
inline bool is_path_separator(char c) {
    return c == '\\' || c == '/';
}

// Position of the last '\' or '/' in a path, or npos.
std::size_t last_separator(std::string_view path);

// The file-name part of a path: the text after its last separator, or else
// after a drive's ':', or the whole path.
std::string_view file_name_part(std::string_view path);

// ASCII case helpers used for DOS names.
char upper_ascii(char c);
std::string upper_ascii(std::string_view text);
bool equal_ignoring_case(std::string_view a, std::string_view b);

// A DOS or host path resolved on the host.
struct ResolvedPath {
    bool drive_exists = false;  // false: the path names a drive that is not mapped
    std::string host;           // the host path; empty when the drive does not exist
    // Whether the look-up found something under the last name (a file, a
    // directory, a link); false for a name the program is about to create.
    // Only a hint: another program can create or remove the name at once.
    bool found = false;
    explicit operator bool() const { return drive_exists; }
};

// Resolves a DOS path (drive letter optional) or a host path to the host path
// to open. Never fails for a mapped drive: components that do not exist are
// named as the program would create them.
ResolvedPath resolve_path(std::string_view path);

// Tells the resolver that the program has just created the file at
// `host_path`, as the resolution right before (on this thread) gave it, so
// that what it knows of the directory stays true without reading the
// directory again.
void note_created(const std::string& host_path);

// A host path in the DOS form the sysop knows, through the drive map: the
// deepest mapped root that holds it gives the letter. A path under no mapped
// drive is returned unchanged. A trailing '/' becomes a trailing '\'.
std::string to_dos_path(std::string_view host_path);

}  // namespace zelmora::platform
