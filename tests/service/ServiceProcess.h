#pragma once

#include <optional>
#include <string>
#include <string_view>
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

// One HTTP reply as a test reads it.
struct HttpReply {
    int status = 0;
    std::string head; // the status line and the headers, as sent
    std::string body;

    // A header's value (the name in any case), "" without it.
    std::string Header(std::string_view name) const;
};

// A client connection to 127.0.0.1 for tests: sends bytes exactly as given and reads replies. Every wait
// is bounded (5 s), so a server that never answers fails the test instead of hanging it.
class HttpConnection {
  public:
    // `from`: the loopback address it connects from (any of 127.0.0.0/8), to stand for another client.
    explicit HttpConnection(int port, const char* from = nullptr);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    bool Connected() const { return socket >= 0; }
    bool Send(std::string_view bytes);
    // Sends GET `target` over HTTP/1.1 and reads its reply; nullopt when none came.
    std::optional<HttpReply> Get(const std::string& target);
    // Reads the next reply (`head`: it answers a HEAD, so it has no body); nullopt when none came.
    std::optional<HttpReply> Read(bool head = false);
    // Whether the server closes the connection without sending anything more.
    bool ClosedByServer();
    // Reads and drops everything until the server closes the connection; returns the bytes read, or
    // nullopt when nothing came for 5 s before the end.
    std::optional<std::size_t> DrainUntilClosed();

  private:
    bool Fill(); // reads more into `received`; false at the end or after 5 s

    int socket = -1;
    std::string received;
};

} // namespace service::test
