#include "platform/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_path.h"
#include "platform/fault_injection.h"

namespace zelmora::platform {

OpenedFile open_file(std::string_view path, int flags) {
    OpenedFile result;
    ResolvedPath resolved = resolve_path(path);
    if (!resolved) {
        result.error = ENODEV;
        return result;
    }
    if (const int error = injected_fault(FaultPoint{FileCall::open, -1, resolved.host})) {
        result.error = error;
        return result;
    }
    int fd;
    do {
        fd = ::open(resolved.host.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    // Linux refuses a directory opened for writing by itself (EISDIR); only
    // a read-only open needs the look.
    struct stat st;
    if ((flags & O_ACCMODE) == O_RDONLY && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        result.error = EISDIR;
        return result;
    }
    if ((flags & O_CREAT) != 0) note_created(resolved.host);
    result.fd = fd;
    result.host = std::move(resolved.host);
    return result;
}

}  // namespace zelmora::platform
