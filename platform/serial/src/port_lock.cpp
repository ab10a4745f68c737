#include "port_lock.h"

#include <sys/file.h>
#include <sys/ioctl.h>

#include <cerrno>

namespace velmora {

int LockPortExclusively(int fd) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? EBUSY : errno;
    }
    if (ioctl(fd, TIOCEXCL) != 0) {
        return errno;
    }
    return 0;
}

void ReleasePortExclusively(int fd) {
    // The exclusive flag belongs to the device, not to the descriptor: left
    // set, it would outlive this program where another keeps the device open.
    ioctl(fd, TIOCNXCL);
}

}  // namespace velmora
