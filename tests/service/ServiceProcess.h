#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace service::test {

// The velmora-leaderboard executable of this build, run as a child process on a free loopback port.
class ServiceProcess {
  public:
    // Starts it with `--listen 127.0.0.1:0` and the given arguments and waits (10 s at most) for the line
    // that names its port; port() is 0 when it did not come.
    explicit ServiceProcess(const std::vector<std::string>& args);
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    int port() const { return boundPort; }

    void Signal(int signal) const;
    // Waits for the process to end; returns its exit status, or 128 + the signal that ended it.
    int Wait();
    // Everything it wrote to stderr so far (after Wait: all of it).
    const std::string& errors() const { return stderrText; }

    // Runs the executable with these arguments to its end; returns the exit status and its output.
    static int Run(const std::vector<std::string>& args, std::string& output);

  private:
    void ReadErrors(int timeoutMs);

    pid_t pid = -1;
    int stderrPipe = -1;
    int boundPort = 0;
    int status = -1;
    std::string stderrText;
};

std::string ServiceExecutable();

} // namespace service::test
