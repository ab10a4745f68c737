// One program at a time on a device: a second process is refused while the
// first holds the port, and gets it once the first has closed it.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "pty_pair.h"
#include "velmora/serial_port.h"

namespace velmora {
namespace {

// A second process that opens the port, says so on a pipe and keeps it open
// until told to go.
class PortHolder {
  public:
    explicit PortHolder(const std::string& path) {
        int opened[2], release[2];
        if (pipe(opened) != 0 || pipe(release) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(opened[0]);
            close(release[1]);
            APIRET rc = 0;
            auto port = SerialOpen(path, &rc);
            const char answer = port ? 'y' : 'n';
            (void)!write(opened[1], &answer, 1);
            char go = 0;
            (void)!read(release[0], &go, 1);
            _exit(0);
        }
        close(opened[1]);
        close(release[0]);
        char answer = 0;
        holding_ = read(opened[0], &answer, 1) == 1 && answer == 'y';
        close(opened[0]);
        release_ = release[1];
    }
    ~PortHolder() { Release(); }
    bool holding() const { return holding_; }
    void Release() {
        if (pid_ <= 0) return;
        close(release_);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

TEST(PortLock, ASecondProgramIsRefusedUntilTheFirstCloses) {
    PtyPair pty;
    ASSERT_FALSE(pty.slavePath.empty());
    PortHolder holder(pty.slavePath);
    ASSERT_TRUE(holder.holding());

    APIRET rc = 0;
    errno = 0;
    EXPECT_EQ(SerialOpen(pty.slavePath, &rc), nullptr);
    EXPECT_EQ(errno, EBUSY);
    EXPECT_EQ(rc, 32u);  // the host's sharing violation

    holder.Release();
    auto port = SerialOpen(pty.slavePath, &rc);
    ASSERT_NE(port, nullptr) << rc;
    // And while this process holds it, another one is refused in turn.
    PortHolder late(pty.slavePath);
    EXPECT_FALSE(late.holding());
}

// TIOCEXCL stops programs that take no lock (root aside). It belongs to the
// device, so it must end with the port: here the test's own descriptor keeps
// the device alive.
TEST(PortLock, TheDeviceIsExclusiveExactlyWhileThePortIsOpen) {
    PtyPair pty;
    ASSERT_FALSE(pty.slavePath.empty());
    auto exclusive = [&] {
        int flag = -1;
        EXPECT_EQ(ioctl(pty.slave, TIOCGEXCL, &flag), 0);
        return flag;
    };
    EXPECT_EQ(exclusive(), 0);
    {
        APIRET rc = 0;
        auto port = SerialOpen(pty.slavePath, &rc);
        ASSERT_NE(port, nullptr) << rc;
        EXPECT_EQ(exclusive(), 1);
    }
    EXPECT_EQ(exclusive(), 0);
}

}  // namespace
}  // namespace velmora
