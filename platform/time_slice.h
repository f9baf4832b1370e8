#pragma once
// Giving the rest of the processor's time slice to other processes.

namespace zelmora::platform {

// Lets the scheduler run another process now; this one carries on when its
// turn comes again.
void release_time_slice();

}  // namespace zelmora::platform
