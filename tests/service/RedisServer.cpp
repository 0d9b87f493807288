/*
 * Starts a private redis-server for the tests and hands out its address, along with codes and
 * ports that keep tests apart. The RedisProcess constructor finds the program, makes a folder and
 * then tries ports: it forks, and polls with INFO until the Redis that answers proves to be its
 * own child. It leaves either `url` or `why` filled, so an empty `url` means failure. One shared
 * instance is built on the first call that needs it. The destructor kills and reaps the child
 * before it removes the folder.
 */
#include "tests/service/RedisServer.h"

#include <hiredis/hiredis.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace service::test {

namespace {

std::filesystem::path FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    folders += ":/usr/bin:/usr/sbin:/usr/local/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        // After the last colon find gives npos, which min turns into the end of the string; the
        // last folder is still tried, and `start` then passes the end and stops the loop.
        const std::size_t colon = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, colon - start)) / name;
        // An empty item, as in "/a::/b", has colon == start and is skipped, because it would turn
        // the candidate into a path relative to the current folder.
        if (colon > start && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = colon + 1;
    }
    return {};
}

// True when the redis-server with process id `pid` answers on `port`: under a parallel test run another
// test's Redis may have taken the port first, and a test must never freeze or flush a Redis not its own.
bool Answers(int port, pid_t pid) {
    const timeval timeout{1, 0};
    redisContext* context = redisConnectWithTimeout("127.0.0.1", port, timeout);
    bool ok = false;
    if (context != nullptr && context->err == 0) {
        auto* reply = static_cast<redisReply*>(redisCommand(context, "INFO server"));
        if (reply != nullptr && reply->type == REDIS_REPLY_STRING) {
            const std::string info(reply->str, reply->len);
            // INFO ends its lines with \r\n, so matching both ends compares the whole number:
            // process 123 is not found in "process_id:1234".
            ok = info.find("\nprocess_id:" + std::to_string(pid) + "\r") != std::string::npos;
        }
        freeReplyObject(reply);
    }
    redisFree(context);
    return ok;
}

// The tests' own Redis, with nothing saved to disk.
RedisProcess& Own() {
    static RedisProcess redis({"--save", "", "--appendonly", "no", "--loglevel", "warning"});
    return redis;
}

} // namespace

std::string RedisUrl() {
    if (const char* given = std::getenv("VELMORA_TEST_REDIS"); given != nullptr && given[0] != '\0') {
        return given;
    }
    return Own().url;
}

std::string RedisMissingWhy() {
    return Own().why;
}

std::string UniqueCode(const std::string& prefix) {
    static std::atomic<int> counter = 0;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // The counter separates calls within a process, the process id separates processes running
    // together, and the clock part helps when a later run gets the same id.
    return prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(now % 1'000'000'007) + "-" +
           std::to_string(counter++);
}

int FreeLoopbackPort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(socket);
    return port;
}

RedisProcess::RedisProcess(const std::vector<std::string>& settings, const std::filesystem::path& parent) {
    const std::filesystem::path program = FindProgram("redis-server");
    if (program.empty()) {
        why = "redis-server is not installed (tools/setup installs it)";
        return;
    }
    std::string made = (parent / "velmora-redis-XXXXXX").string();
    // mkdtemp writes the real name over the six X's, so `made` holds the folder's path only after
    // this call.
    if (mkdtemp(made.data()) == nullptr) {
        why = "cannot make a folder for redis-server";
        return;
    }
    folder = made;
    // A port can be taken between the check and redis-server's bind: a few tries.
    for (int attempt = 0; attempt < 5 && url.empty(); ++attempt) {
        const int port = FreeLoopbackPort();
        const std::string portText = std::to_string(port);
        std::vector<std::string> args = {"redis-server", "--port", portText,       "--bind",
                                         "127.0.0.1",    "--dir",  folder.string()};
        args.insert(args.end(), settings.begin(), settings.end());
        // These pointers lead into the strings of `args`, which must be complete by now and stay
        // unchanged until execv.
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            // It must not outlive a test that crashes, nor hold the test's output open.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            execv(program.c_str(), argv.data());
            // Reached only when execv failed. _exit skips the exit handlers and buffers copied
            // from the parent; the parent then sees the child end and tries again.
            _exit(127);
        }
        for (int wait = 0; wait < 250; ++wait) {
            if (Answers(port, pid)) {
                url = "redis://127.0.0.1:" + portText;
                break;
            }
            int status = 0;
            // The child has ended and is reaped here. Its id may be reused, so `pid` goes back to
            // -1 before Signal or Stop could use it.
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Still running but without an answer: it has to go before the next try overwrites `pid`.
        if (url.empty() && pid > 0) {
            Stop();
        }
    }
    if (url.empty()) {
        why = "redis-server did not start";
    }
}

RedisProcess::~RedisProcess() {
    Stop();
    if (!folder.empty()) {
        std::error_code ignored;
        // The error_code form reports a failure instead of throwing, which in a destructor would
        // end the test program.
        std::filesystem::remove_all(folder, ignored);
    }
}

void RedisProcess::Signal(int signal) const {
    if (pid > 0) {
        kill(pid, signal);
    }
}

void RedisProcess::Stop() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

} // namespace service::test
