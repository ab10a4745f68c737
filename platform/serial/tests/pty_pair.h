// A real pseudo-terminal pair: the port under test opens the slave by path,
// the test plays the camera on the master.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace velmora {

struct PtyPair {
    PtyPair() {
        char name[256];
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) {
            slavePath = name;
            fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
            termios raw{};
            tcgetattr(slave, &raw);
            cfmakeraw(&raw);
            tcsetattr(slave, TCSANOW, &raw);
        }
    }
    ~PtyPair() {
        if (master >= 0) {
            close(master);
            close(slave);
        }
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    void CameraSends(const std::string& bytes) const {
        (void)!write(master, bytes.data(), bytes.size());
    }
    // What the port has written so far (after a short settle).
    std::string CameraReceives() const {
        usleep(20000);
        std::string got;
        char buffer[256];
        ssize_t n;
        while ((n = read(master, buffer, sizeof buffer)) > 0) {
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
    termios SlaveSettings() const {
        termios settings{};
        tcgetattr(slave, &settings);
        return settings;
    }
    speed_t SlaveSpeed() const {
        const termios settings = SlaveSettings();
        return cfgetospeed(&settings);
    }

    int master = -1;
    int slave = -1;
    std::string slavePath;
};

}  // namespace velmora
