/*
 * Turns the errno of a failed port opening into one line of text and, for a busy port, searches
 * /proc for the program that has it. PortOpenProblem tries the port and hands errno to
 * PortProblemText, which resolves the port name again for the busy and permission cases.
 * HoldingProgram asks LockHolder first and walks the open descriptors of the running processes
 * only when no lock matches.
 */
#include "port_problem.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "velmora/serial_port.h"

namespace velmora::cli {

namespace {

// What gives the user access: the device's group when that group may read
// and write it.
std::string AccessAdvice(const std::string& device) {
    struct stat info {};
    if (::stat(device.c_str(), &info) != 0) return "";
    const group* owners = ::getgrgid(info.st_gid);
    // Both bits are needed: with mode 0660 and group dialout the advice is to join dialout, while
    // with 0640 membership would not let the user write. Group 0 is root's own group, so joining
    // it is not suggested.
    if (!owners || (info.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP) || info.st_gid == 0)
        return " (only its owner may open it)";
    const std::string name = owners->gr_name;
    return " (the device belongs to the group " + name + ": sudo usermod -aG " + name +
           " $USER, then log in again)";
}

}  // namespace

namespace {

// The name stays empty when the process has ended meanwhile; its number still identifies it.
std::string Described(const std::string& pid) {
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    std::getline(comm, name);
    return (name.empty() ? "a program" : name) + " (process " + pid + ")";
}

// The process whose lock holds the device (the serial layer locks every
// port it opens), from /proc/locks: "1: FLOCK ADVISORY WRITE PID MAJ:MIN:INODE ...".
std::string LockHolder(const struct stat& device) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, where;
        fields >> number >> kind;
        if (kind == "->") continue;  // a waiter, not the holder
        fields >> mode >> access >> pid >> where;
        unsigned deviceMajor = 0, deviceMinor = 0;
        unsigned long inode = 0;
        const char* at = where.data();
        const char* end = where.data() + where.size();
        auto field = [&](auto& value, int base, bool colon) {
            auto [next, ec] = std::from_chars(at, end, value, base);
            at = next + (colon ? 1 : 0);
            return ec == std::errc() && (!colon || (next < end && *next == ':'));
        };
        // The lock table gives major and minor in hexadecimal and the inode in decimal: 00:06:1234
        // is major 0, minor 6, inode 1234. They name the filesystem holding the device node, hence
        // st_dev and not st_rdev. Each field() call moves `at` past its number, so the order of
        // the tests matters.
        if (field(deviceMajor, 16, true) && field(deviceMinor, 16, true) &&
            field(inode, 10, false) && deviceMajor == major(device.st_dev) &&
            deviceMinor == minor(device.st_dev) && inode == device.st_ino)
            return Described(pid);
    }
    return "";
}

// Else any process that has the device open (brltty and ModemManager hold
// adapters without a lock).
std::string OpenHolder(const std::filesystem::path& device) {
    std::error_code ec;
    for (const auto& process : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = process.path().filename().string();
        // The digit test has to come first, since std::stoi throws on a name such as "meminfo".
        // This process is skipped so that the search does not report the tool itself.
        if (pid.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(pid) == ::getpid())
            continue;
        std::error_code fdError;
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", fdError)) {
            std::error_code linkError;
            if (std::filesystem::read_symlink(fd.path(), linkError) == device && !linkError)
                return Described(pid);
        }
    }
    return "";
}

}  // namespace

std::string HoldingProgram(const std::string& device) {
    std::error_code ec;
    // The links in /proc/PID/fd show resolved paths, so OpenHolder would find no match for a
    // symbolic link to the device.
    const auto target = std::filesystem::canonical(device, ec);
    struct stat info {};
    if (ec || ::stat(target.c_str(), &info) != 0) return "";
    std::string holder = LockHolder(info);
    return holder.empty() ? OpenHolder(target) : holder;
}

std::string PortNames(const std::string& port) {
    std::string device = SerialResolvePortName(port);
    return device == port ? port : port + " (" + device + ")";
}

std::string PortProblemText(const std::string& port, int errorNumber) {
    const std::string names = PortNames(port);
    switch (errorNumber) {
        case EBUSY: {
            std::string holder = HoldingProgram(SerialResolvePortName(port));
            return names + " is in use by " + (holder.empty() ? "another program" : holder);
        }
        case ENOENT:
        case ENXIO:
        case ENODEV:
            return names + ": no such device";
        case ENOTTY:
        case EISDIR:
            return names + ": not a serial device";
        case EACCES:
        case EPERM:
            return names + ": permission denied" + AccessAdvice(SerialResolvePortName(port));
        default:
            return names + ": " + std::strerror(errorNumber);
    }
}

std::optional<CliError> PortOpenProblem(const std::string& port) {
    APIRET rc = 0;
    // Cleared so that a value left by an earlier call is not taken for the reason. If SerialOpen
    // fails and leaves it at 0, EIO is reported, as 0 would read as success.
    errno = 0;
    if (SerialOpen(port, &rc)) return std::nullopt;
    return CliError{kExitCamera, PortProblemText(port, errno == 0 ? EIO : errno)};
}

}  // namespace velmora::cli
