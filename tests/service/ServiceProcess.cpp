/*
 * Runs the service as a child process and speaks HTTP to it over plain sockets. The ServiceProcess
 * constructor forks, turns the child's stderr into a pipe and reads that until the line with the
 * port appears; Wait reaps the child and then collects the rest of the pipe. HttpConnection keeps
 * bytes that no reply has used yet in `received`, so Read can take one reply and leave the start
 * of the next. A socket of -1 stands for a failed connection, and its methods then report failure
 * instead of using it.
 */
#include "tests/service/ServiceProcess.h"

#include <arpa/inet.h>
#include <charconv>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace service::test {

namespace {

// The result only borrows the characters of `program` and `args`, so both must live until execv.
// That call does not change them, which is why the const_cast will do.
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
    // The same numbers a shell gives: exit code 2 stays 2, and an end by SIGKILL (9) becomes 137.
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
    // The parent gives up its write end; while it held one, the pipe would not report its end
    // after the child is gone.
    close(fds[1]);
    stderrPipe = fds[0];
    const std::string marker = "listening on http://127.0.0.1:";
    // 100 rounds of at most 100 ms make the 10 s. When the child ends early the closed pipe wakes
    // poll at once, so the rounds run out quickly.
    for (int i = 0; i < 100 && boundPort == 0; ++i) {
        ReadErrors(100);
        if (const std::size_t at = stderrText.find(marker); at != std::string::npos) {
            // A read may stop in the middle of the line. The '/' after the port proves that the
            // number is complete, so "80" is not taken for 8080.
            const std::size_t end = stderrText.find('/', at + marker.size());
            if (end != std::string::npos) {
                boundPort = std::stoi(stderrText.substr(at + marker.size(), end - at - marker.size()));
            }
        }
    }
}

ServiceProcess::~ServiceProcess() {
    // `status` stays -1 until Wait has reaped the child. After that the id may belong to another
    // process and must not be signalled.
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
    // A child can be reaped only once, so later calls return the stored status.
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
    // Reads to the end before waitpid: a child with more output than the pipe holds would block in
    // its write and never end. The text is appended, so a caller that reuses `output` clears it
    // first.
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    int raw = 0;
    waitpid(child, &raw, 0);
    return ExitStatus(raw);
}

std::string HttpReply::Header(std::string_view name) const {
    // `at` stands on the line break before the header to look at; starting from the first one
    // leaves out the status line.
    std::size_t at = head.find("\r\n");
    while (at != std::string::npos && at + 2 < head.size()) {
        const std::size_t end = head.find("\r\n", at + 2);
        // On the last line `end` is npos and substr cuts the length down to what is left, so
        // `head` needs no closing line break.
        const std::string_view line = std::string_view(head).substr(at + 2, end - at - 2);
        const std::size_t colon = line.find(':');
        // The length is compared first, so std::equal cannot run past the line, and "Content" does
        // not match "Content-Length".
        if (colon == name.size() && std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') {
                value.remove_prefix(1);
            }
            return std::string(value);
        }
        at = end;
    }
    return "";
}

HttpConnection::HttpConnection(int port, const char* from) {
    socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (from != nullptr && socket >= 0) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        // Binding with port 0 fixes only the source address and leaves the port to the system.
        if (inet_pton(AF_INET, from, &local.sin_addr) != 1 ||
            bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
            close(socket);
            socket = -1;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket >= 0 && connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(socket);
        socket = -1;
    }
}

HttpConnection::~HttpConnection() {
    if (socket >= 0) {
        close(socket);
    }
}

bool HttpConnection::Send(std::string_view bytes) {
    while (socket >= 0 && !bytes.empty()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the server into an error; SIGPIPE would end the whole test program.
        const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return socket >= 0;
}

bool HttpConnection::Fill() {
    pollfd polled{socket, POLLIN, 0};
    if (socket < 0 || poll(&polled, 1, 5000) <= 0) {
        return false;
    }
    char buffer[16384];
    const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
    if (got <= 0) {
        return false;
    }
    received.append(buffer, static_cast<std::size_t>(got));
    return true;
}

std::optional<HttpReply> HttpConnection::Get(const std::string& target) {
    if (!Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")) {
        return std::nullopt;
    }
    return Read();
}

std::optional<HttpReply> HttpConnection::Read(bool head) {
    std::size_t end = received.find("\r\n\r\n");
    while (end == std::string::npos) {
        if (!Fill()) {
            return std::nullopt;
        }
        end = received.find("\r\n\r\n");
    }
    HttpReply reply;
    reply.head = received.substr(0, end);
    // "HTTP/1.1 200" has 12 characters with the code at offset 9, so this check keeps the atoi
    // below inside the text.
    if (!reply.head.starts_with("HTTP/1.") || reply.head.size() < 12) {
        return std::nullopt;
    }
    reply.status = std::atoi(reply.head.c_str() + 9);
    std::size_t length = 0;
    if (!head) {
        // Without the header the text is empty, from_chars leaves `length` at 0 and the reply has
        // no body.
        const std::string text = reply.Header("Content-Length");
        std::from_chars(text.data(), text.data() + text.size(), length);
    }
    while (received.size() < end + 4 + length) {
        if (!Fill()) {
            return std::nullopt;
        }
    }
    reply.body = received.substr(end + 4, length);
    // Drops exactly this reply: with a head of 80 bytes and a length of 3 that is 87 bytes. What
    // follows belongs to the next Read.
    received.erase(0, end + 4 + length);
    return reply;
}

std::optional<std::size_t> HttpConnection::DrainUntilClosed() {
    // Bytes that Fill had already fetched count too.
    std::size_t drained = received.size();
    received.clear();
    char buffer[65536];
    while (true) {
        pollfd polled{socket, POLLIN, 0};
        if (socket < 0 || poll(&polled, 1, 5000) <= 0) {
            return std::nullopt;
        }
        const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
        // 0 is an orderly close and a negative result an error such as a reset; both count as the
        // end.
        if (got <= 0) {
            return drained;
        }
        drained += static_cast<std::size_t>(got);
    }
}

bool HttpConnection::ClosedByServer() {
    pollfd polled{socket, POLLIN, 0};
    // Bytes still waiting in `received` mean that the server did send more, so the answer is false
    // without a look at the socket.
    if (socket < 0 || !received.empty() || poll(&polled, 1, 5000) <= 0) {
        return false;
    }
    char byte = 0;
    return recv(socket, &byte, 1, 0) <= 0;
}

} // namespace service::test
