/*
 * Starts a helper program for an address and returns without waiting for it, keeping the child's
 * pid so that a later call can collect its exit status. Each Open sweeps that list first, so ended
 * children do not pile up as zombies while addresses keep being opened.
 */
#include "platform/services/internal/XdgOpener.h"

#include "platform/services/internal/StoreLink.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

XdgOpener::XdgOpener(Log& log, std::string program) : log(log), program(std::move(program)) {}

XdgOpener::~XdgOpener() {
    // Children still running at this point are not killed; only their pids are dropped.
    Reap();
}

bool XdgOpener::Open(const std::string& address) {
    Reap();
    std::string target = StoreLink::WebAddress(address);
    std::string name = program;
    char* argv[] = {name.data(), target.data(), nullptr};

    // The child starts with default signal handling, whatever the game ignores (SIGPIPE, for one).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t child = 0;
    const int result = posix_spawnp(&child, program.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    // posix_spawnp returns the error number instead of setting errno, so the message is built from
    // the result.
    if (result != 0) {
        log.Error("Could not open " + target + ": " + program + ": " + std::strerror(result));
        return false;
    }
    // True means only that the child started; its exit status is never looked at.
    children.push_back(child);
    return true;
}

void XdgOpener::Reap() {
    std::erase_if(children, [](pid_t child) {
        int status = 0;
        // WNOHANG gives 0 for a child still running, which keeps it in the list.
        const pid_t ended = waitpid(child, &status, WNOHANG);
        // Ended, or no longer ours to wait for (someone else reaped it).
        return ended == child || (ended < 0 && errno == ECHILD);
    });
}

} // namespace platform
