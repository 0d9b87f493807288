#include "tests/service/ServiceProcess.h"

#include <csignal>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace service::test {

namespace {

std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

int ExitStatus(int raw) {
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

} // namespace

std::string ServiceExecutable() {
    return std::string(VELMORA_BINARY_DIR) + "/velmora-leaderboard";
}

ServiceProcess::ServiceProcess(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--listen", "127.0.0.1:0"};
    all.insert(all.end(), args.begin(), args.end());
    const std::string program = ServiceExecutable();
    int fds[2];
    if (pipe(fds) != 0) {
        return;
    }
    pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlives a test that crashes
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        const auto argv = Argv(program, all);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    stderrPipe = fds[0];
    const std::string marker = "listening on http://127.0.0.1:";
    for (int i = 0; i < 100 && boundPort == 0; ++i) {
        ReadErrors(100);
        if (const std::size_t at = stderrText.find(marker); at != std::string::npos) {
            const std::size_t end = stderrText.find('/', at + marker.size());
            if (end != std::string::npos) {
                boundPort = std::stoi(stderrText.substr(at + marker.size(), end - at - marker.size()));
            }
        }
    }
}

ServiceProcess::~ServiceProcess() {
    if (pid > 0 && status < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (stderrPipe >= 0) {
        close(stderrPipe);
    }
}

void ServiceProcess::ReadErrors(int timeoutMs) {
    pollfd polled{stderrPipe, POLLIN, 0};
    if (stderrPipe < 0 || poll(&polled, 1, timeoutMs) <= 0) {
        return;
    }
    char buffer[4096];
    const ssize_t got = read(stderrPipe, buffer, sizeof buffer);
    if (got > 0) {
        stderrText.append(buffer, static_cast<std::size_t>(got));
    }
}

void ServiceProcess::Signal(int signal) const {
    if (pid > 0 && status < 0) {
        kill(pid, signal);
    }
}

int ServiceProcess::Wait() {
    if (pid <= 0) {
        return -1;
    }
    if (status < 0) {
        int raw = 0;
        waitpid(pid, &raw, 0);
        status = ExitStatus(raw);
        // The pipe is closed at the child's end now: read what is left.
        for (int i = 0; i < 1000; ++i) {
            const std::size_t before = stderrText.size();
            ReadErrors(0);
            if (stderrText.size() == before) {
                break;
            }
        }
    }
    return status;
}

int ServiceProcess::Run(const std::vector<std::string>& args, std::string& output) {
    const std::string program = ServiceExecutable();
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        const auto argv = Argv(program, args);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    int raw = 0;
    waitpid(child, &raw, 0);
    return ExitStatus(raw);
}

} // namespace service::test
