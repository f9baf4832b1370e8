/*
 * Yields the processor through sched_yield and ignores its result.
 */
#include "platform/time_slice.h"

#include <sched.h>

namespace zelmora::platform {

void release_time_slice() {
    sched_yield();
}

}  // namespace zelmora::platform
