// One program at a time on a serial device: two programs reading one line
// take each other's bytes, and both transfers fail.
#pragma once

namespace velmora {

// Takes the open device for this descriptor alone: an advisory lock (which
// also holds against root, whom TIOCEXCL does not stop) and TIOCEXCL (which
// also stops programs that take no lock). 0, or EBUSY when another holds it,
// or the errno of the failing call.
int LockPortExclusively(int fd);

// Gives the device free again before the descriptor is closed; the lock
// itself ends with the descriptor.
void ReleasePortExclusively(int fd);

}  // namespace velmora
