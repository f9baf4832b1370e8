#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/file_system.h"

namespace zelmora::platform {

namespace {

// A mapped root as the sysop wrote it and, when it exists, as the kernel
// names it. getcwd() and /proc/self/exe give canonical paths, so telling which
// drive holds one of them must compare against both spellings.
struct Root {
    std::string stated;
    std::string canonical;
};

struct DriveMapState {
    std::mutex mutex;
    bool loaded = false;
    std::array<std::optional<Root>, drive_count> roots;
    std::optional<std::string> error;  // about the first entry that cannot be read
};

DriveMapState& state() {
    static DriveMapState s;
    return s;
}

char lower_ascii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Splits at '/' and '\'; empty components and "." are dropped, ".." removes
// the previous component but never one of the first `floor` components.
void push_components(std::vector<std::string>& parts, std::string_view text, std::size_t floor) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_path_separator(text[i]))
            ++i;
        std::size_t start = i;
        while (i < text.size() && !is_path_separator(text[i]))
            ++i;
        std::string_view part = text.substr(start, i - start);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.size() > floor) parts.pop_back();
            continue;
        }
        parts.emplace_back(part);
    }
}

// A host path without "." and "..", without doubled or trailing '/'.
std::string normalise_host(std::string_view path) {
    std::vector<std::string> parts;
    push_components(parts, path, 0);
    std::string out;
    for (const auto& p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string join_host(const std::string& dir, std::string_view name) {
    std::string out = dir;
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

// Why an entry of the map cannot be read, or nothing when it can.
std::optional<std::string> entry_problem(std::string_view name, std::string_view dir,
                                         bool has_equals) {
    if (!has_equals) return "expected a drive letter, '=' and a directory, as in C=/srv/bbs/c";
    const char letter = name.size() == 1 ? upper_ascii(name[0]) : '\0';
    if (letter < 'A' || letter > 'Z') return "a drive is named by one letter from A to Z";
    if (dir.empty()) return "the directory is missing";
    if (dir.find_first_of("\"'") != std::string_view::npos) {
        return "the directory is written without quotes";
    }
    return std::nullopt;
}

void load_locked(DriveMapState& s) {
    s.roots = {};
    s.error.reset();
    const char* value = std::getenv("ZELMORA_DRIVES");
    std::string_view map = value != nullptr ? trim(value) : std::string_view{};
    if (map.empty()) {
        // An unset (or blank) map gives the single drive C: on the host root.
        s.roots[2] = Root{"/", "/"};
        s.loaded = true;
        return;
    }
    while (!map.empty()) {
        std::size_t end = map.find(';');
        std::string_view entry = trim(map.substr(0, end));
        map = end == std::string_view::npos ? std::string_view{} : map.substr(end + 1);
        // "X=/dir". An entry that is none (empty ones aside) is skipped
        // here, and reported by drive_map_error.
        if (entry.empty()) continue;
        const std::size_t equals = entry.find('=');
        const bool has_equals = equals != std::string_view::npos;
        const std::string_view name = has_equals ? trim(entry.substr(0, equals)) : entry;
        const std::string_view dir = has_equals ? trim(entry.substr(equals + 1)) : "";
        if (auto problem = entry_problem(name, dir, has_equals)) {
            if (!s.error) {
                s.error =
                    "Invalid ZELMORA_DRIVES entry \"" + std::string(entry) + "\": " + *problem;
            }
            continue;
        }
        const char letter = upper_ascii(name[0]);
        std::string stated = dir.front() == '/'
                                 ? normalise_host(dir)
                                 : normalise_host(current_directory() + "/" + std::string(dir));
        std::string canonical = stated;
        if (char* real = realpath(stated.c_str(), nullptr)) {
            canonical = real;
            std::free(real);
        }
        s.roots[static_cast<std::size_t>(letter - 'A')] = Root{stated, canonical};
    }
    s.loaded = true;
}

std::array<std::optional<Root>, drive_count> roots() {
    DriveMapState& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.loaded) load_locked(s);
    return s.roots;
}

// Length of `root` when it is `path` or a leading directory of it, else 0.
std::size_t root_prefix(std::string_view path, const std::string& root) {
    if (root == "/") return path.starts_with('/') ? 1 : 0;
    if (!path.starts_with(root)) return 0;
    if (path.size() != root.size() && path[root.size()] != '/') return 0;
    return root.size();
}

// The deepest mapped drive holding `host` (normalised), with the root
// spelling that matched.
struct Holder {
    int drive = -1;
    std::string root;
};

Holder holding_drive(const std::string& host) {
    Holder best;
    std::size_t best_len = 0;
    auto all = roots();
    for (std::size_t d = 0; d < all.size(); ++d) {
        if (!all[d]) continue;
        for (const std::string* r : {&all[d]->stated, &all[d]->canonical}) {
            std::size_t len = root_prefix(host, *r);
            if (len > best_len) {
                best_len = len;
                best = Holder{static_cast<int>(d), *r};
            }
        }
    }
    return best;
}

// Components of `host` below `root` (host lies under root).
std::vector<std::string> components_below(const std::string& host, const std::string& root) {
    std::vector<std::string> parts;
    std::size_t skip = root == "/" ? 0 : root.size();
    push_components(parts, std::string_view(host).substr(skip), 0);
    return parts;
}

// What a directory held when it was last read: every name by its upper-case
// spelling, with the least of its stored spellings. A listing answers for
// its directory while the directory's identity and modification time are
// those it was read at; the program's own creations are added to it as they
// happen (note_created), so that writing thousands of bulletins into one
// directory does not read that directory thousands of times. It is kept
// only where the file system stamps directories finer than a second, so
// that a change made in the same second as the reading still shows as a new
// time. A listing is asked only after the name as written was not found on
// the disk, so what it can get wrong is narrow: another spelling of that
// very name, made by another program in the same clock tick as our last
// change of the directory, may be missed and the name then created in our
// spelling beside it.
struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    std::unordered_map<std::string, std::string> names;
};

struct ListingCache {
    std::mutex mutex;
    std::unordered_map<std::string, Listing> by_directory;
};

ListingCache& listings() {
    static ListingCache cache;
    return cache;
}

// Directories with a listing at a time: the display directory, the message
// area and a few more are all a run writes into.
constexpr std::size_t listing_limit = 8;

// The directory whose listing the last resolution on this thread found
// current (or made): only a creation that follows such a resolution at once
// may move the listing on to the directory's new time, or else a change by
// another program between two of our creations would be taken for ours.
thread_local std::string t_listed_dir;

bool fine_time(const struct stat& st) {
    return st.st_mtim.tv_nsec != 0;
}

bool listed_as(const Listing& listing, const struct stat& st) {
    return listing.device == st.st_dev && listing.inode == st.st_ino &&
           listing.modified.tv_sec == st.st_mtim.tv_sec &&
           listing.modified.tv_nsec == st.st_mtim.tv_nsec;
}

void add_name(Listing& listing, const std::string& name) {
    auto [it, added] = listing.names.emplace(upper_ascii(name), name);
    if (!added && name < it->second) it->second = name;
}

// Appends one component to a host path, finding its name as stored.
class Walker {
  public:
    Walker(std::string root, bool upper_missing)
        : host_(std::move(root)), upper_missing_(upper_missing) {}

    // `last`: nothing is looked up below this component, so what a current
    // listing says of it is all that is needed.
    void add(const std::string& name, bool last) {
        if (existing_ && last) {
            // A listing taken at the directory's present time holds exactly
            // its names: asking the disk for the name as written first would
            // only search the directory again, which for a name that is not
            // there (a new bulletin among thousands) is a search through all
            // of it. Where the listing has the name in another spelling, the
            // name as written may be there too and wins: the disk is asked.
            const std::optional<std::optional<std::string>> listed = from_listing(name);
            if (listed && (!*listed || **listed == name)) {
                host_ =
                    join_host(host_, *listed ? name : (upper_missing_ ? upper_ascii(name) : name));
                known_ = false;
                existing_ = listed->has_value();
                return;
            }
        }
        if (existing_) {
            std::string exact = join_host(host_, name);
            struct stat st;
            if (lstat(exact.c_str(), &st) == 0) {
                host_ = std::move(exact);
                stat_ = st;
                known_ = true;
                return;
            }
            // Not there as written: a current listing of the directory tells
            // whether it is there in another spelling without reading the
            // directory again.
            std::optional<std::optional<std::string>> listed = from_listing(name);
            std::optional<std::string> found = listed ? *listed : find_ignoring_case(name);
            known_ = false;
            if (found) {
                host_ = join_host(host_, *found);
                known_ = lstat(host_.c_str(), &stat_) == 0;
                return;
            }
            // Nothing below a missing component can exist either.
            existing_ = false;
        }
        host_ = join_host(host_, upper_missing_ ? upper_ascii(name) : name);
    }

    std::string take() { return std::move(host_); }
    // Whether every component added so far was found.
    bool found() const { return existing_; }

    // The directory reached so far, when it exists and was just looked at.
    std::optional<std::string> directory() const {
        if (!existing_ || !known_ || !S_ISDIR(stat_.st_mode)) return std::nullopt;
        return host_;
    }
    // Goes on from a directory found before, if it is still one.
    bool resume_at(const std::string& directory) {
        struct stat st;
        if (lstat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
        host_ = directory;
        stat_ = st;
        known_ = true;
        existing_ = true;
        return true;
    }

  private:
    // Nothing when no current listing of host_ is at hand; else the stored
    // spelling of the name, or nothing inside when it is not there.
    std::optional<std::optional<std::string>> from_listing(const std::string& name) const {
        if (!known_ || !S_ISDIR(stat_.st_mode)) return std::nullopt;
        ListingCache& cache = listings();
        std::lock_guard lock(cache.mutex);
        auto it = cache.by_directory.find(host_);
        if (it == cache.by_directory.end() || !listed_as(it->second, stat_)) return std::nullopt;
        t_listed_dir = host_;
        auto entry = it->second.names.find(upper_ascii(name));
        if (entry == it->second.names.end()) return std::optional<std::string>{};
        return entry->second;
    }

    std::optional<std::string> find_ignoring_case(const std::string& name) const {
        // On a directory stamped to the second no listing is kept; there a
        // name with few letters is looked for spelling by spelling, which is
        // much cheaper than reading a directory that may hold thousands of
        // files (the display directory holds one bulletin per caller).
        std::vector<std::size_t> letters;
        for (std::size_t i = 0; i < name.size(); ++i) {
            if (upper_ascii(name[i]) != lower_ascii(name[i])) letters.push_back(i);
        }
        if (known_ && !fine_time(stat_) && letters.size() <= spelling_letters) {
            return find_spelling(name, letters);
        }
        std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(host_.c_str()), closedir);
        if (!dir) return std::nullopt;
        struct stat before;
        const bool timed = fstat(dirfd(dir.get()), &before) == 0 && fine_time(before);
        Listing listing;
        std::optional<std::string> best;
        while (dirent* entry = readdir(dir.get())) {
            std::string_view candidate = entry->d_name;
            if (candidate == "." || candidate == "..") continue;
            if (timed) add_name(listing, std::string(candidate));
            if (!equal_ignoring_case(candidate, name)) continue;
            if (!best || candidate < *best) best = std::string(candidate);
        }
        // Kept only when the directory did not change while it was read.
        struct stat after;
        if (timed && fstat(dirfd(dir.get()), &after) == 0 && listed_as(listing_of(before), after)) {
            listing.device = before.st_dev;
            listing.inode = before.st_ino;
            listing.modified = before.st_mtim;
            ListingCache& cache = listings();
            std::lock_guard lock(cache.mutex);
            if (cache.by_directory.size() >= listing_limit &&
                cache.by_directory.find(host_) == cache.by_directory.end()) {
                cache.by_directory.clear();
            }
            cache.by_directory[host_] = std::move(listing);
            t_listed_dir = host_;
        }
        return best;
    }

    static Listing listing_of(const struct stat& st) {
        Listing out;
        out.device = st.st_dev;
        out.inode = st.st_ino;
        out.modified = st.st_mtim;
        return out;
    }

    // Every spelling of `name` that differs from it in the case of the
    // letters at `letters`; the least of those that exist.
    std::optional<std::string> find_spelling(const std::string& name,
                                             const std::vector<std::size_t>& letters) const {
        std::optional<std::string> best;
        std::string spelling = name;
        for (unsigned mask = 0; mask < (1u << letters.size()); ++mask) {
            for (std::size_t b = 0; b < letters.size(); ++b) {
                char c = name[letters[b]];
                spelling[letters[b]] = (mask >> b) & 1u ? lower_ascii(c) : upper_ascii(c);
            }
            if (spelling == name) continue;  // the exact name was asked first
            struct stat st;
            if (lstat(join_host(host_, spelling).c_str(), &st) != 0) continue;
            if (!best || spelling < *best) best = spelling;
        }
        return best;
    }

    // Up to this many letters (32 spellings), spellings are asked for.
    static constexpr std::size_t spelling_letters = 5;

    std::string host_;
    bool upper_missing_;
    bool existing_ = true;
    // The status of host_, when it was just looked at.
    bool known_ = false;
    struct stat stat_ {};
};

// The directories that paths from a drive's root led to, by their DOS form
// (drive and upper-cased components), so that a run writing thousands of
// files into one directory walks down to it once: later paths into it only
// look at the directory itself, which the listing needs anyway. A directory
// that is no longer there is walked to again.
struct DirectoryMemo {
    std::mutex mutex;
    std::unordered_map<std::string, std::string> host_by_dos;
};

DirectoryMemo& directory_memo() {
    static DirectoryMemo memo;
    return memo;
}

constexpr std::size_t directory_memo_limit = 16;

bool is_drive_prefix(std::string_view path) {
    if (path.size() < 2 || path[1] != ':') return false;
    char letter = upper_ascii(path[0]);
    return letter >= 'A' && letter <= 'Z';
}

}  // namespace

std::vector<DriveMapping> drive_map() {
    std::vector<DriveMapping> out;
    auto all = roots();
    for (std::size_t d = 0; d < all.size(); ++d) {
        if (all[d]) out.push_back(DriveMapping{static_cast<int>(d), all[d]->stated});
    }
    return out;
}

std::optional<std::string> drive_map_error() {
    DriveMapState& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.loaded) load_locked(s);
    return s.error;
}

std::optional<std::string> missing_drive_root_error() {
    for (const auto& mapping : drive_map()) {
        if (!is_directory(mapping.root)) {
            return "Invalid ZELMORA_DRIVES entry \"" +
                   std::string(1, static_cast<char>('A' + mapping.drive)) + "=" + mapping.root +
                   "\": no such directory";
        }
    }
    return std::nullopt;
}

void reload_drive_map() {
    {
        DriveMapState& s = state();
        std::lock_guard lock(s.mutex);
        load_locked(s);
    }
    {
        DirectoryMemo& memo = directory_memo();
        std::lock_guard lock(memo.mutex);
        memo.host_by_dos.clear();
    }
    ListingCache& cache = listings();
    std::lock_guard lock(cache.mutex);
    cache.by_directory.clear();
}

void note_created(const std::string& host_path) {
    const std::size_t slash = host_path.rfind('/');
    if (slash == std::string::npos || slash + 1 == host_path.size()) return;
    const std::string dir = slash == 0 ? "/" : host_path.substr(0, slash);
    ListingCache& cache = listings();
    std::lock_guard lock(cache.mutex);
    auto it = cache.by_directory.find(dir);
    if (it == cache.by_directory.end()) return;
    const bool just_listed = t_listed_dir == dir;
    t_listed_dir.clear();
    struct stat st;
    if (!just_listed || stat(dir.c_str(), &st) != 0 || st.st_dev != it->second.device ||
        st.st_ino != it->second.inode || !fine_time(st)) {
        cache.by_directory.erase(it);
        return;
    }
    add_name(it->second, host_path.substr(slash + 1));
    it->second.modified = st.st_mtim;
}

std::optional<std::string> drive_root(int drive) {
    if (drive < 0 || drive >= drive_count) return std::nullopt;
    const auto root = roots()[static_cast<std::size_t>(drive)];
    if (!root) return std::nullopt;
    return root->stated;
}

int current_drive() {
    return holding_drive(current_directory()).drive;
}

int path_drive(std::string_view path) {
    if (path.starts_with('/')) return -1;
    if (is_drive_prefix(path)) return upper_ascii(path[0]) - 'A';
    return current_drive();
}

std::size_t last_separator(std::string_view path) {
    return path.find_last_of("\\/");
}

std::string_view file_name_part(std::string_view path) {
    std::size_t sep = last_separator(path);
    if (sep != std::string_view::npos) return path.substr(sep + 1);
    if (is_drive_prefix(path)) return path.substr(2);
    return path;
}

char upper_ascii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = upper_ascii(c);
    return out;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
    }
    return true;
}

ResolvedPath resolve_path(std::string_view path) {
    t_listed_dir.clear();
    if (path.empty()) return ResolvedPath{true, "", false};

    std::string root;
    std::vector<std::string> parts;
    bool dos = true;
    bool from_drive_root = false;

    if (path.front() == '/') {
        root = "/";
        dos = false;
        push_components(parts, path, 0);
    } else {
        int drive = -1;
        std::string_view rest = path;
        const bool lettered = is_drive_prefix(path);
        if (lettered) {
            drive = upper_ascii(path[0]) - 'A';
            rest = path.substr(2);
        }
        const bool from_root = !rest.empty() && is_path_separator(rest.front());
        from_drive_root = lettered && from_root;
        // A path with its drive and its root (every data file's) needs no
        // current directory, so opening it asks for none.
        std::string cwd;
        Holder here;
        if (!lettered || !from_root) {
            cwd = current_directory();
            here = holding_drive(cwd);
            if (!lettered) drive = here.drive;
        }
        if (drive < 0) {
            // No mapped drive holds the current directory: a relative path
            // still means the current directory, bounded by the host root.
            if (!rest.empty() && is_path_separator(rest.front())) return ResolvedPath{};
            root = "/";
            push_components(parts, cwd, 0);
        } else {
            std::optional<std::string> mapped = drive_root(drive);
            if (!mapped) return ResolvedPath{};
            root = *mapped;
            if (!from_root && here.drive == drive) {
                // Relative to the current directory, which lies on this drive.
                root = here.root;
                parts = components_below(normalise_host(cwd), here.root);
            }
        }
        push_components(parts, rest, 0);
    }

    Walker walker(root, dos);
    std::size_t next = 0;
    // The directory of a path from a drive's root, found before.
    std::string key;
    if (from_drive_root && parts.size() >= 2) {
        key = root;
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            key += '\\';
            key += upper_ascii(parts[i]);
        }
        DirectoryMemo& memo = directory_memo();
        std::optional<std::string> known;
        {
            std::lock_guard lock(memo.mutex);
            if (auto it = memo.host_by_dos.find(key); it != memo.host_by_dos.end())
                known = it->second;
        }
        if (known && walker.resume_at(*known)) next = parts.size() - 1;
    }
    for (std::size_t i = next; i < parts.size(); ++i) {
        if (!key.empty() && next == 0 && i + 1 == parts.size()) {
            if (std::optional<std::string> directory = walker.directory()) {
                DirectoryMemo& memo = directory_memo();
                std::lock_guard lock(memo.mutex);
                if (memo.host_by_dos.size() >= directory_memo_limit) memo.host_by_dos.clear();
                memo.host_by_dos[key] = *directory;
            }
        }
        walker.add(parts[i], i + 1 == parts.size());
    }
    const bool found = walker.found();
    return ResolvedPath{true, walker.take(), found};
}

std::string to_dos_path(std::string_view host_path) {
    if (!host_path.starts_with('/')) return std::string(host_path);
    bool trailing = host_path.size() > 1 && host_path.back() == '/';
    std::string host = normalise_host(host_path);
    Holder holder = holding_drive(host);
    if (holder.drive < 0) return std::string(host_path);
    std::string out;
    out += static_cast<char>('A' + holder.drive);
    out += ":\\";
    bool first = true;
    for (const auto& part : components_below(host, holder.root)) {
        if (!first) out += '\\';
        out += part;
        first = false;
    }
    if (trailing && out.back() != '\\') out += '\\';
    return out;
}

}  // namespace zelmora::platform
