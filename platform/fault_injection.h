#pragma once
// Making file calls fail on purpose, for tests.
//
// The file wrappers of this layer (open_file; the reads, writes, seeks,
// length probes, syncs and closes of BinaryFile, the reads, writes and seeks
// of TextFile; the region locks and the question whether a file
// system takes them; the whole-file replace) ask injected_fault() before
// each call they make to the host; when a hook is installed and answers with
// an errno, the wrapper acts as if the host call had failed with it, without
// making the call. With no hook (always, outside tests) the answer is 0 and
// costs one atomic load.
//
// The hook is process-wide, like the files it stands for; tests install it
// for their scope (FaultScope) and it is reset afterwards.

#include <string_view>

namespace zelmora::platform {

// The host calls a hook can make fail.
enum class FileCall {
    open,   // open_file (the path is given)
    read,   // reading from a descriptor
    write,  // writing to a descriptor
    seek,   // moving or asking a descriptor's position, or the file's length
    lock,   // lock_region and unlock_region (F_OFD_SETLK)
    probe,  // region_locks_supported_at asking the file system (F_OFD_GETLK)
    sync,   // pushing written data to the device (fsync)
    close,  // closing a descriptor (it is closed all the same, as Linux does)
};

struct FaultPoint {
    FileCall call;
    int fd = -1;            // the descriptor, where the call has one
    std::string_view path;  // the host path, for open
};

// Returns 0 to let the call go ahead, or the errno it is to fail with.
using FaultHook = int (*)(const FaultPoint& point);

void set_fault_hook(FaultHook hook);
void reset_fault_injection();

// What the wrappers ask: 0, or the errno to fail with.
int injected_fault(const FaultPoint& point);

// Installs a hook for a scope and removes it at the end.
class FaultScope {
  public:
    explicit FaultScope(FaultHook hook) { set_fault_hook(hook); }
    ~FaultScope() { reset_fault_injection(); }
    FaultScope(const FaultScope&) = delete;
    FaultScope& operator=(const FaultScope&) = delete;
};

}  // namespace zelmora::platform
