#include "service/HttpServer.h"

#include "service/RateLimiter.h"
#include "service/RequestParser.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace service {

namespace {

constexpr std::size_t readSize = 64 * 1024;
// Requests taken from one connection, and from all of a loop's connections, per round: a client that
// pipelines many can't make one round (and the replies it holds) as large as it likes; the rest wait for
// the next round.
constexpr std::size_t maxRequestsPerConnection = 16;
constexpr std::size_t maxRequestsPerRound = 128;
constexpr int maxEvents = 256;
constexpr int sweepMs = 250;    // how often idle and slow connections are looked for
constexpr int drainWaitMs = 10; // a round's wait for replies to drain, past the budget of unsent ones

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const char* StatusText(int status) {
    switch (status) {
    case 200:
        return "200 OK";
    case 204:
        return "204 No Content";
    case 400:
        return "400 Bad Request";
    case 403:
        return "403 Forbidden";
    case 404:
        return "404 Not Found";
    case 405:
        return "405 Method Not Allowed";
    case 413:
        return "413 Content Too Large";
    case 414:
        return "414 URI Too Long";
    case 429:
        return "429 Too Many Requests";
    case 431:
        return "431 Request Header Fields Too Large";
    case 500:
        return "500 Internal Server Error";
    case 501:
        return "501 Not Implemented";
    case 503:
        return "503 Service Unavailable";
    case 505:
        return "505 HTTP Version Not Supported";
    default:
        return nullptr;
    }
}

void AppendNumber(std::string& out, long long number) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, number).ptr;
    out.append(text, end);
}

// Appends the UTC time to the millisecond; the date and the time of day are formatted once a second per
// thread, since formatting them took more time than anything else in the line.
void AppendUtcNow(std::string& out) {
    thread_local std::time_t formattedSecond = -1;
    thread_local char formatted[64] = "";
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    if (seconds != formattedSecond) {
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        std::snprintf(formatted, sizeof formatted, "%04d-%02d-%02dT%02d:%02d:%02d.", utc.tm_year + 1900,
                      utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
        formattedSecond = seconds;
    }
    out += formatted;
    out += static_cast<char>('0' + millis / 100);
    out += static_cast<char>('0' + millis / 10 % 10);
    out += static_cast<char>('0' + millis % 10);
    out += 'Z';
}

// The proxy appends the address it saw; anything before it came from the client and is not trusted.
std::string ForwardedClient(std::string_view forwarded) {
    const std::size_t comma = forwarded.rfind(',');
    const std::string_view last = comma == std::string_view::npos ? forwarded : forwarded.substr(comma + 1);
    // Only what an IP address can hold reaches the rate limit's table and the log.
    std::string address;
    for (const char c : last) {
        if ((std::isxdigit(static_cast<unsigned char>(c)) || c == '.' || c == ':') && address.size() < 64) {
            address += c;
        }
    }
    return address;
}

std::string PeerAddress(const sockaddr_storage& peer) {
    char text[INET6_ADDRSTRLEN] = "";
    if (peer.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(peer).sin_addr, text, sizeof text);
    } else if (peer.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr, text, sizeof text);
    }
    return text;
}

// The processors this process may run on (a taskset or a container's share), at least one.
int UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return CPU_COUNT(&set);
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// One client's connection, owned by one loop.
struct Connection {
    int socket = -1;
    std::string client;  // the peer's address
    std::string counted; // the address its place under the per-address cap counts against
    std::string in;      // bytes received and not yet answered
    std::string out;     // reply bytes, sent up to `sent`
    std::size_t sent = 0;
    double deadline = 0;     // steady seconds; closed past it
    bool closing = false;    // close once `out` is sent: the last request said so, or was refused
    bool hungUp = false;     // the client closed its end (or the connection broke)
    bool writeWait = false;  // waiting for EPOLLOUT
    bool inRound = false;    // in the current round's list
    bool moreParsed = false; // `in` may hold more complete requests than one round took
    bool paused = false;     // its input is not watched while the loop holds too many unsent replies
};

} // namespace

// One event loop: its epoll, its connections and the buffers of its rounds. Only its own thread touches
// them; another loop hands it a connection through `handedOver`.
class HttpServer::Loop {
  public:
    explicit Loop(HttpServer& server);
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    bool Usable() const { return epoll >= 0 && wake >= 0; }
    // Adds the listening socket to this loop's epoll; false when it can't.
    bool Listen();
    // Serves until the server stops, then closes its connections.
    void Run();
    // Wakes the loop from any thread (to stop, or to take a handed-over connection).
    void Wake();
    // Gives the loop a connection that another loop accepted.
    void HandOver(std::unique_ptr<Connection> connection);

    std::thread thread;

  private:
    struct Pending; // a request of the round

    void Accept(double now);
    void Adopt(std::unique_ptr<Connection> connection);
    void TakeHandedOver(double now);
    void Join(Connection& connection);
    void Receive(Connection& connection, std::uint32_t flags);
    std::size_t Parse(Connection& connection, double now);
    void Answer();
    void Log(const Pending& request, const Reply& reply, std::string_view client);
    void Send(Connection& connection, std::size_t answered, double now);
    void Sweep(double now);
    void Defer(Connection& connection);
    void Watch(Connection& connection, bool writable);
    void Rewatch(Connection& connection);
    void Close(Connection& connection);

    HttpServer& server;
    RequestLimits limits;
    int epoll = -1;
    int wake = -1; // an eventfd
    std::unordered_map<int, std::unique_ptr<Connection>> connections;
    std::mutex handoverLock;
    std::vector<std::unique_ptr<Connection>> handedOver;
    std::size_t queued = 0; // reply bytes of all its connections not yet sent
    bool listening = false; // the listener is in the epoll
    double resumeListening = 0;
    double nextSweep = 0;

    // The round under way.
    std::vector<Connection*> round;    // the connections read or written
    std::vector<std::size_t> consumed; // bytes of `in` its requests took, per connection of `round`
    std::vector<Pending> pending;      // their requests, in order
    std::vector<std::string> clients;  // the client address of each request the service answers
    std::vector<int> carried;          // connections with requests left for the next round
    std::vector<int> carrying;         // those of the last round
    std::string logLines;
    char buffer[readSize];
};

namespace {

// What a reply tells a page on another origin: `origin` is the Access-Control-Allow-Origin value ("":
// the page may not read it); a preflight also says which methods and headers the page may use.
struct Cors {
    std::string_view origin;
    bool preflight = false;
    std::string_view headers; // the headers the preflight asked for
};

// Whether the headers a preflight asks for are a plain list of header names, safe to echo.
bool HeaderList(std::string_view headers) {
    for (const char c : headers) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != ',' && c != ' ') {
            return false;
        }
    }
    return !headers.empty();
}

void AppendReply(std::string& out, const Reply& reply, bool head, bool close, bool http10, const Cors& cors) {
    const char* status = StatusText(reply.status);
    out += "HTTP/1.1 ";
    if (status != nullptr) {
        out += status;
    } else {
        AppendNumber(out, reply.status);
        out += " Error";
    }
    out += "\r\nContent-Type: text/plain; charset=utf-8\r\n";
    if (reply.status != 204) {
        out += "Content-Length: ";
        AppendNumber(out, static_cast<long long>(reply.body.size()));
        out += "\r\n";
    }
    out += "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n";
    if (reply.retryAfter > 0) {
        out += "Retry-After: ";
        AppendNumber(out, reply.retryAfter);
        out += "\r\n";
    }
    if (reply.status == 405) {
        out += "Allow: ";
        out += reply.allow != nullptr ? reply.allow : "GET, HEAD";
        out += "\r\n";
    }
    if (!cors.origin.empty()) {
        out += "Access-Control-Allow-Origin: ";
        out += cors.origin;
        out += cors.origin == "*" ? "\r\n" : "\r\nVary: Origin\r\n";
        if (cors.preflight) {
            out += "Access-Control-Allow-Methods: GET, HEAD\r\nAccess-Control-Max-Age: 600\r\n";
            if (HeaderList(cors.headers)) {
                out += "Access-Control-Allow-Headers: ";
                out += cors.headers;
                out += "\r\n";
            }
        } else {
            out += "Access-Control-Expose-Headers: Retry-After\r\n";
        }
    }
    if (close) {
        out += "Connection: close\r\n";
    } else if (http10) {
        out += "Connection: keep-alive\r\n";
    }
    out += "\r\n";
    if (!head) {
        out += reply.body;
    }
}

} // namespace

// One request of a round, answered by the service or refused by the parser.
struct HttpServer::Loop::Pending {
    Connection* connection;
    ParsedRequest request;
    ParseResult parsed; // Refused: answered without the service
    double started;
};

HttpServer::HttpServer(Service& service, HttpServerOptions options)
    : service(service), options(options),
      accessLog(options.accessLog != nullptr ? std::make_unique<AccessLog>(options.accessLog) : nullptr) {
    const int count = this->options.threads > 0 ? this->options.threads : UsableProcessors();
    for (int i = 0; i < count; ++i) {
        loops.push_back(std::make_unique<Loop>(*this));
    }
    // Every connection takes a file descriptor; keep some for the storage and the log.
    rlimit files{};
    maxOpen = options.maxConnections;
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        maxOpen = static_cast<int>(
            std::min<rlim_t>(static_cast<rlim_t>(maxOpen), files.rlim_cur > 128 ? files.rlim_cur - 100 : 28));
    }
}

HttpServer::~HttpServer() {
    Stop();
    for (const auto& loop : loops) {
        if (loop->thread.joinable()) {
            loop->thread.join();
        }
    }
    loops.clear(); // before the listener they may still watch
    if (listener >= 0) {
        close(listener);
    }
}

int HttpServer::Bind(const std::string& host, int port) {
    addrinfo hints{}; // any address family: IPv4 or IPv6, as the host names it
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found) != 0) {
        return -1;
    }
    int bound = -1;
    for (addrinfo* address = found; address != nullptr && bound < 0; address = address->ai_next) {
        const int socket = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                    address->ai_protocol);
        if (socket < 0) {
            continue;
        }
        int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_storage local{};
        socklen_t length = sizeof local;
        if (bind(socket, address->ai_addr, address->ai_addrlen) != 0 || listen(socket, SOMAXCONN) != 0 ||
            getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
            close(socket);
            continue;
        }
        bound = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6&>(local).sin6_port
                                                  : reinterpret_cast<const sockaddr_in&>(local).sin_port);
        if (listener >= 0) {
            close(listener);
        }
        listener = socket;
    }
    freeaddrinfo(found);
    return bound;
}

bool HttpServer::Run() {
    if (listener < 0) {
        return false;
    }
    for (const auto& loop : loops) {
        if (!loop->Usable()) {
            std::fprintf(stderr, "velmora-leaderboard: cannot create an event loop: %s\n",
                         std::strerror(errno));
            return false;
        }
    }
    if (stopping) {
        return true;
    }
    for (const auto& loop : loops) {
        loop->Listen();
    }
    running = true;
    for (const auto& loop : loops) {
        loop->thread = std::thread([&loop = *loop] { loop.Run(); });
    }
    for (const auto& loop : loops) {
        loop->thread.join();
    }
    running = false;
    return true;
}

void HttpServer::Stop() {
    stopping = true;
    for (const auto& loop : loops) {
        loop->Wake();
    }
}

bool HttpServer::Admit(const std::string& address) {
    if (open.fetch_add(1) >= maxOpen) {
        open.fetch_sub(1);
        return false;
    }
    if (address.empty()) {
        return true;
    }
    std::lock_guard guard(perAddressLock);
    int& count = perAddress[address];
    if (count >= options.maxConnectionsPerAddress) {
        if (count == 0) {
            perAddress.erase(address);
        }
        open.fetch_sub(1);
        return false;
    }
    ++count;
    return true;
}

void HttpServer::Release(const std::string& address) {
    open.fetch_sub(1);
    if (address.empty()) {
        return;
    }
    std::lock_guard guard(perAddressLock);
    if (const auto found = perAddress.find(address); found != perAddress.end() && --found->second <= 0) {
        perAddress.erase(found); // the table holds only addresses with connections open
    }
}

HttpServer::Loop::Loop(HttpServer& server)
    : server(server), epoll(epoll_create1(EPOLL_CLOEXEC)), wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    limits.maxTarget = server.service.MaxTarget();
    if (Usable()) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.ptr = nullptr; // the wake-up
        epoll_ctl(epoll, EPOLL_CTL_ADD, wake, &event);
    }
}

HttpServer::Loop::~Loop() {
    for (const auto& [socket, connection] : connections) {
        close(socket);
    }
    for (const auto& connection : handedOver) {
        close(connection->socket); // handed to a loop that had already stopped
    }
    if (epoll >= 0) {
        close(epoll);
    }
    if (wake >= 0) {
        close(wake);
    }
}

bool HttpServer::Loop::Listen() {
    // EPOLLEXCLUSIVE: a new connection wakes one waiting loop, not all of them.
    epoll_event event{};
    event.events = EPOLLIN | EPOLLEXCLUSIVE;
    event.data.ptr = &server.listener;
    listening = epoll_ctl(epoll, EPOLL_CTL_ADD, server.listener, &event) == 0;
    return listening;
}

void HttpServer::Loop::Wake() {
    if (wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wake, &one, sizeof one);
    }
}

void HttpServer::Loop::HandOver(std::unique_ptr<Connection> connection) {
    {
        std::lock_guard guard(handoverLock);
        handedOver.push_back(std::move(connection));
    }
    Wake();
}

void HttpServer::Loop::Run() {
    epoll_event events[maxEvents];
    nextSweep = SteadySeconds() + sweepMs / 1000.0;
    while (!server.stopping) {
        // Connections with requests left from the last round don't wait for the network.
        carrying.swap(carried);
        carried.clear();
        // Past its budget of unsent replies the loop takes no requests, and waits a little for the replies
        // to drain rather than turning round at once.
        const bool overBudget = queued > server.options.maxQueuedBytes;
        const int ready = epoll_wait(epoll, events, maxEvents,
                                     carrying.empty() ? sweepMs
                                     : overBudget     ? drainWaitMs
                                                      : 0);
        if (ready < 0 && errno != EINTR) {
            std::fprintf(stderr, "velmora-leaderboard: epoll_wait failed: %s\n", std::strerror(errno));
            break;
        }
        const double now = SteadySeconds();
        for (int i = 0; i < ready; ++i) {
            void* const tag = events[i].data.ptr;
            if (tag == nullptr) {
                TakeHandedOver(now);
            } else if (tag == &server.listener) {
                Accept(now);
            } else {
                Receive(*static_cast<Connection*>(tag), events[i].events);
            }
        }
        for (const int socket : carrying) {
            // One still waiting to send is carried again once its replies are out.
            if (const auto found = connections.find(socket);
                found != connections.end() && !found->second->writeWait) {
                Join(*found->second);
            }
        }
        // Every complete request of the round, in order per connection, answered together.
        for (Connection* connection : round) {
            std::size_t taken = 0;
            if (connection->writeWait) {
                // its replies go first
            } else if (overBudget || pending.size() >= maxRequestsPerRound) {
                Defer(*connection);
            } else {
                taken = Parse(*connection, now);
            }
            consumed.push_back(taken);
        }
        Answer();
        for (std::size_t i = 0; i < round.size(); ++i) {
            Send(*round[i], consumed[i], now);
        }
        round.clear();
        consumed.clear();
        pending.clear();
        if (server.accessLog && !logLines.empty()) {
            server.accessLog->Write(logLines);
            logLines.clear();
        }
        if (now >= nextSweep) {
            Sweep(now);
        }
    }
    if (server.accessLog && !logLines.empty()) {
        server.accessLog->Write(logLines);
    }
    for (const auto& [socket, connection] : connections) {
        close(socket);
        server.Release(connection->counted);
    }
    connections.clear();
    std::lock_guard guard(handoverLock);
    for (const auto& connection : handedOver) {
        close(connection->socket);
        server.Release(connection->counted);
    }
    handedOver.clear();
}

void HttpServer::Loop::Accept(double now) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int socket =
        accept4(server.listener, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0) {
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // Out of descriptors: the listener would wake this loop without end. It rests a moment.
            std::fprintf(stderr, "velmora-leaderboard: cannot accept a connection: %s\n",
                         std::strerror(errno));
            epoll_ctl(epoll, EPOLL_CTL_DEL, server.listener, nullptr);
            listening = false;
            resumeListening = now + 0.1;
        }
        return;
    }
    auto connection = std::make_unique<Connection>();
    connection->client = PeerAddress(peer);
    if (server.options.maxConnectionsPerAddress > 0 && !server.options.behindProxy) {
        connection->counted = RateLimitKey(connection->client);
    }
    if (!server.Admit(connection->counted)) {
        close(socket); // over a cap: refused at once rather than served slowly
        return;
    }
    int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    connection->socket = socket;
    connection->deadline = now + server.options.timeoutSeconds;
    // Whichever loop wakes first accepts; the connections go round the loops in turn, so that each serves
    // its share.
    Loop& owner = *server.loops[server.nextLoop.fetch_add(1) % server.loops.size()];
    if (&owner == this) {
        Adopt(std::move(connection));
    } else {
        owner.HandOver(std::move(connection));
    }
}

void HttpServer::Loop::Adopt(std::unique_ptr<Connection> connection) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.ptr = connection.get();
    if (epoll_ctl(epoll, EPOLL_CTL_ADD, connection->socket, &event) != 0) {
        close(connection->socket);
        server.Release(connection->counted);
        return;
    }
    const int socket = connection->socket;
    connections.emplace(socket, std::move(connection));
}

void HttpServer::Loop::TakeHandedOver(double now) {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = read(wake, &count, sizeof count);
    std::vector<std::unique_ptr<Connection>> arrived;
    {
        std::lock_guard guard(handoverLock);
        arrived.swap(handedOver);
    }
    for (auto& connection : arrived) {
        connection->deadline = now + server.options.timeoutSeconds;
        Adopt(std::move(connection));
    }
}

void HttpServer::Loop::Join(Connection& connection) {
    if (!connection.inRound) {
        connection.inRound = true;
        round.push_back(&connection);
    }
}

void HttpServer::Loop::Receive(Connection& connection, std::uint32_t flags) {
    if ((flags & EPOLLOUT) != 0 || ((flags & (EPOLLERR | EPOLLHUP)) != 0 && connection.writeWait)) {
        Join(connection); // its unsent replies go out at the end of the round
        return;
    }
    // A connection with requests left over reads no more until they are answered.
    if ((flags & (EPOLLIN | EPOLLERR | EPOLLHUP)) == 0 || connection.closing || connection.hungUp ||
        connection.moreParsed) {
        return;
    }
    const ssize_t got = recv(connection.socket, buffer, sizeof buffer, 0);
    if (got > 0) {
        connection.in.append(buffer, static_cast<std::size_t>(got));
        Join(connection);
    } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        // The client hung up (or the connection broke): what it sent before still gets answered.
        connection.hungUp = true;
        Join(connection);
    }
}

// Takes the complete requests at the front of the connection's bytes, up to a round's share; returns the
// bytes they take.
std::size_t HttpServer::Loop::Parse(Connection& connection, double now) {
    std::size_t at = 0;
    connection.moreParsed = false;
    if (connection.paused) {
        connection.paused = false;
        Rewatch(connection);
    }
    for (std::size_t taken = 0; !connection.closing; ++taken) {
        if (taken == maxRequestsPerConnection) {
            connection.moreParsed = true;
            carried.push_back(connection.socket);
            break;
        }
        Pending next{&connection, {}, {}, now};
        next.parsed = ParseRequest(std::string_view(connection.in).substr(at), limits, next.request);
        if (next.parsed.outcome == ParseOutcome::Incomplete) {
            break;
        }
        connection.deadline = now + server.options.timeoutSeconds;
        if (next.parsed.outcome == ParseOutcome::Refused) {
            connection.closing = true; // what follows can't be told apart from this request
        } else {
            at += next.request.length; // the views stay valid: `in` stays put until the round ends
            connection.closing = !next.request.keepAlive;
        }
        pending.push_back(next);
    }
    return at;
}

// The Access-Control-Allow-Origin value for a request from `origin`: "" when that page may not read
// the reply.
std::string_view HttpServer::AllowedOrigin(std::string_view origin) const {
    for (const std::string& allowed : options.allowedOrigins) {
        if (allowed == "*") {
            return allowed;
        }
        if (!origin.empty() && allowed == origin) {
            return origin;
        }
    }
    return {};
}

// Answers the round's requests: the service's with one HandleAll; the refused ones and the preflights of
// allowed pages at once.
void HttpServer::Loop::Answer() {
    clients.clear();
    std::vector<Service::Request> asked;
    for (const Pending& request : pending) {
        if (request.parsed.outcome == ParseOutcome::Complete) {
            clients.push_back(server.options.behindProxy && !request.request.forwardedFor.empty()
                                  ? ForwardedClient(request.request.forwardedFor)
                                  : request.connection->client);
        }
    }
    const auto preflight = [&](const Pending& request) {
        return request.request.method == "OPTIONS" && !server.AllowedOrigin(request.request.origin).empty();
    };
    for (std::size_t i = 0, c = 0; i < pending.size(); ++i) {
        if (pending[i].parsed.outcome != ParseOutcome::Complete) {
            continue;
        }
        if (!preflight(pending[i])) {
            const auto arrived = std::chrono::steady_clock::time_point(
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(pending[i].started)));
            asked.push_back({pending[i].request.method, pending[i].request.target, clients[c],
                             static_cast<std::uint64_t>(pending[i].connection->socket), arrived});
        }
        ++c;
    }
    std::vector<Reply> replies;
    if (!asked.empty()) {
        try {
            replies = server.service.HandleAll(asked);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "velmora-leaderboard: request failed: %s\n", e.what());
        }
    }
    for (std::size_t i = 0, answered = 0, c = 0; i < pending.size(); ++i) {
        const Pending& request = pending[i];
        const bool refused = request.parsed.outcome == ParseOutcome::Refused;
        Reply reply;
        Cors cors;
        if (refused) {
            reply = {request.parsed.status, std::string("error: ") + request.parsed.why + "\n", 0};
        } else {
            cors.origin = server.AllowedOrigin(request.request.origin);
            if (preflight(request)) {
                reply = {204, "", 0};
                cors.preflight = true;
                cors.headers = request.request.corsHeaders;
            } else if (answered < replies.size()) {
                reply = std::move(replies[answered++]);
            } else {
                reply = {500, "error: the service failed on this request\n", 0};
            }
        }
        const bool last = refused || !request.request.keepAlive;
        std::string& out = request.connection->out;
        const std::size_t before = out.size();
        AppendReply(out, reply, !refused && request.request.method == "HEAD", last, request.request.http10,
                    cors);
        queued += out.size() - before;
        if (server.accessLog) {
            Log(request, reply, refused ? std::string_view(request.connection->client) : clients[c]);
        }
        if (!refused) {
            ++c;
        }
    }
}

void HttpServer::Loop::Log(const Pending& request, const Reply& reply, std::string_view client) {
    AppendUtcNow(logLines);
    logLines += ' ';
    logLines += client;
    logLines += ' ';
    if (request.parsed.outcome == ParseOutcome::Refused) {
        logLines += "- -";
    } else {
        logLines += server.service.LoggedMethod(request.request.method);
        logLines += ' ';
        logLines += server.service.LoggedTarget(request.request.target);
    }
    logLines += ' ';
    AppendNumber(logLines, reply.status);
    logLines += ' ';
    AppendNumber(logLines, static_cast<long long>(reply.body.size()));
    logLines += ' ';
    AppendNumber(logLines, static_cast<long long>((SteadySeconds() - request.started) * 1e6));
    logLines += "us\n";
}

// Drops the answered bytes and sends all of the connection's replies with one call.
void HttpServer::Loop::Send(Connection& connection, std::size_t answered, double now) {
    connection.inRound = false;
    connection.in.erase(0, answered);
    if (connection.sent < connection.out.size()) {
        const ssize_t sent = send(connection.socket, connection.out.data() + connection.sent,
                                  connection.out.size() - connection.sent, MSG_NOSIGNAL);
        if (sent > 0) {
            connection.sent += static_cast<std::size_t>(sent);
            queued -= static_cast<std::size_t>(sent);
            connection.deadline = now + server.options.timeoutSeconds;
        } else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            Close(connection);
            return;
        }
    }
    if (connection.sent < connection.out.size()) {
        if (!connection.writeWait) {
            Watch(connection, true);
        }
        return;
    }
    connection.out.clear();
    connection.sent = 0;
    if ((connection.closing || connection.hungUp) && !connection.moreParsed) {
        Close(connection);
        return;
    }
    if (connection.writeWait) {
        Watch(connection, false);
        if (connection.moreParsed) {
            carried.push_back(connection.socket);
        }
    }
}

// Closes idle keep-alive connections, heads sent too slowly and replies nobody reads.
void HttpServer::Loop::Sweep(double now) {
    nextSweep = now + sweepMs / 1000.0;
    if (!listening && now >= resumeListening) {
        Listen();
    }
    std::vector<Connection*> expired;
    for (const auto& [socket, connection] : connections) {
        if (now > connection->deadline) {
            expired.push_back(connection.get());
        }
    }
    for (Connection* connection : expired) {
        Close(*connection);
    }
}

// Keeps the connection's requests for a later round, without reading more of them meanwhile.
void HttpServer::Loop::Defer(Connection& connection) {
    connection.moreParsed = true;
    carried.push_back(connection.socket);
    if (!connection.paused) {
        connection.paused = true;
        Rewatch(connection);
    }
}

void HttpServer::Loop::Watch(Connection& connection, bool writable) {
    connection.writeWait = writable;
    Rewatch(connection);
}

void HttpServer::Loop::Rewatch(Connection& connection) {
    epoll_event event{};
    event.events = connection.writeWait ? std::uint32_t{EPOLLOUT}
                   : connection.paused  ? 0u
                                        : std::uint32_t{EPOLLIN};
    event.data.ptr = &connection;
    epoll_ctl(epoll, EPOLL_CTL_MOD, connection.socket, &event);
}

void HttpServer::Loop::Close(Connection& connection) {
    queued -= connection.out.size() - connection.sent;
    close(connection.socket);
    server.Release(connection.counted);
    connections.erase(connection.socket); // frees `connection`
}

} // namespace service
