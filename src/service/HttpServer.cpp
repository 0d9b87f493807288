#include "service/HttpServer.h"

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
// Requests taken from one connection per round: a client that pipelines many can't make one round (and
// the replies it holds) as large as it likes; the rest wait for the next round.
constexpr std::size_t maxRequestsPerRound = 32;
constexpr int maxEvents = 256;
constexpr int sweepMs = 250; // how often idle and slow connections are looked for

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const char* StatusText(int status) {
    switch (status) {
    case 200:
        return "200 OK";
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

} // namespace

struct Connection {
    int socket = -1;
    std::string client;      // the peer's address
    std::string in;          // bytes received and not yet answered
    std::string out;         // reply bytes not yet sent, from `sent` on
    std::size_t sent = 0;    //
    double deadline = 0;     // steady seconds; closed past it
    bool closing = false;    // close once `out` is sent
    bool writeWait = false;  // waiting for EPOLLOUT
    bool inRound = false;    // in the current round's list
    bool moreParsed = false; // `in` may hold more complete requests than one round took
};

struct HttpServer::Loop {
    int epoll = -1;
    int wake = -1; // an eventfd that Stop and a loop handing over a connection write
    std::unordered_map<int, std::unique_ptr<Connection>> connections;
    std::mutex handoverLock;
    std::vector<std::unique_ptr<Connection>> handedOver; // accepted by another loop, for this one
    bool listening = false;                              // the listener is in this loop's epoll
    double resumeListening = 0;
    std::thread thread;
};

namespace {

// One request of a round, answered by the service or refused by the parser.
struct Pending {
    Connection* connection;
    ParsedRequest request;
    ParseResult parsed; // Refused: answered without the service
    double started;
};

void AppendReply(std::string& out, const Reply& reply, bool head, bool close, bool http10) {
    const char* status = StatusText(reply.status);
    out += "HTTP/1.1 ";
    if (status != nullptr) {
        out += status;
    } else {
        AppendNumber(out, reply.status);
        out += " Error";
    }
    out += "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: ";
    AppendNumber(out, static_cast<long long>(reply.body.size()));
    out += "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n";
    if (reply.retryAfter > 0) {
        out += "Retry-After: ";
        AppendNumber(out, reply.retryAfter);
        out += "\r\n";
    }
    if (reply.status == 405) {
        out += "Allow: GET, HEAD\r\n";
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

HttpServer::HttpServer(Service& service, HttpServerOptions options)
    : service(service), options(options),
      accessLog(options.accessLog != nullptr ? std::make_unique<AccessLog>(options.accessLog) : nullptr) {
    const int count = this->options.threads > 0 ? this->options.threads : UsableProcessors();
    for (int i = 0; i < count; ++i) {
        auto loop = std::make_unique<Loop>();
        loop->epoll = epoll_create1(EPOLL_CLOEXEC);
        loop->wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (loop->epoll >= 0 && loop->wake >= 0) {
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.ptr = nullptr; // the wake-up
            epoll_ctl(loop->epoll, EPOLL_CTL_ADD, loop->wake, &event);
        }
        loops.push_back(std::move(loop));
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
        for (const auto& [socket, connection] : loop->connections) {
            close(socket);
        }
        for (const auto& connection : loop->handedOver) {
            close(connection->socket); // handed to a loop that had already stopped
        }
        if (loop->epoll >= 0) {
            close(loop->epoll);
        }
        if (loop->wake >= 0) {
            close(loop->wake);
        }
    }
    if (listener >= 0) {
        close(listener);
    }
}

int HttpServer::Bind(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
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
        if (loop->epoll < 0 || loop->wake < 0) {
            std::fprintf(stderr, "velmora-leaderboard: cannot create an event loop: %s\n",
                         std::strerror(errno));
            return false;
        }
    }
    if (stopping) {
        return true;
    }
    for (const auto& loop : loops) {
        // EPOLLEXCLUSIVE: a new connection wakes one waiting loop, not all of them.
        epoll_event event{};
        event.events = EPOLLIN | EPOLLEXCLUSIVE;
        event.data.ptr = &listener;
        loop->listening = epoll_ctl(loop->epoll, EPOLL_CTL_ADD, listener, &event) == 0;
    }
    running = true;
    for (const auto& loop : loops) {
        loop->thread = std::thread([this, &loop = *loop] { Serve(loop); });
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
        if (loop->wake >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = write(loop->wake, &one, sizeof one);
        }
    }
}

void HttpServer::Serve(Loop& loop) {
    RequestLimits limits;
    limits.maxTarget = service.MaxTarget();
    const double timeout = options.timeoutSeconds;
    epoll_event events[maxEvents];
    std::vector<Connection*> round;      // the connections read or written this round
    std::vector<Pending> pending;        // their requests, in order
    std::vector<Service::Request> asked; // those for the service
    std::vector<std::string> clients;    // their client addresses (X-Forwarded-For behind a proxy)
    std::vector<int> carried;            // connections with requests left for the next round
    std::vector<int> carrying;
    std::string logLines;
    char buffer[readSize];
    double nextSweep = SteadySeconds() + sweepMs / 1000.0;

    const auto closeConnection = [&](Connection& connection) {
        close(connection.socket);
        open.fetch_sub(1);
        loop.connections.erase(connection.socket); // frees `connection`
    };
    const auto watch = [&](Connection& connection, bool writable) {
        epoll_event event{};
        event.events = writable ? EPOLLOUT : EPOLLIN;
        event.data.ptr = &connection;
        epoll_ctl(loop.epoll, EPOLL_CTL_MOD, connection.socket, &event);
        connection.writeWait = writable;
    };
    const auto adopt = [&](std::unique_ptr<Connection> connection) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.ptr = connection.get();
        if (epoll_ctl(loop.epoll, EPOLL_CTL_ADD, connection->socket, &event) != 0) {
            close(connection->socket);
            open.fetch_sub(1);
            return;
        }
        const int socket = connection->socket;
        loop.connections.emplace(socket, std::move(connection));
    };
    const auto accept = [&](double now) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int socket =
            accept4(listener, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: the listener would wake this loop without end. It rests a moment.
                std::fprintf(stderr, "velmora-leaderboard: cannot accept a connection: %s\n",
                             std::strerror(errno));
                epoll_ctl(loop.epoll, EPOLL_CTL_DEL, listener, nullptr);
                loop.listening = false;
                loop.resumeListening = now + 0.1;
            }
            return;
        }
        if (open.fetch_add(1) >= maxOpen) {
            open.fetch_sub(1);
            close(socket); // over the cap: refused at once rather than served slowly
            return;
        }
        int on = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        connection->client = PeerAddress(peer);
        connection->deadline = now + timeout;
        // Whichever loop wakes first accepts; the connections go round the loops in turn, so that each
        // serves its share.
        Loop& owner = *loops[nextLoop.fetch_add(1) % loops.size()];
        if (&owner == &loop) {
            adopt(std::move(connection));
            return;
        }
        {
            std::lock_guard guard(owner.handoverLock);
            owner.handedOver.push_back(std::move(connection));
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(owner.wake, &one, sizeof one);
    };
    // Takes the complete requests at the front of the connection's bytes, up to a round's share.
    const auto parse = [&](Connection& connection, double now) {
        std::size_t at = 0;
        connection.moreParsed = false;
        for (std::size_t taken = 0; !connection.closing; ++taken) {
            if (taken == maxRequestsPerRound) {
                connection.moreParsed = true;
                break;
            }
            Pending next{&connection, {}, {}, now};
            const std::string_view rest = std::string_view(connection.in).substr(at);
            next.parsed = ParseRequest(rest, limits, next.request);
            if (next.parsed.outcome == ParseOutcome::Incomplete) {
                break;
            }
            connection.deadline = now + timeout;
            if (next.parsed.outcome == ParseOutcome::Refused) {
                connection.closing = true; // what follows can't be told apart from this request
            } else {
                at += next.request.length; // the views stay valid: `in` stays put until the round ends
                connection.closing = !next.request.keepAlive;
            }
            pending.push_back(next);
        }
        if (connection.moreParsed) {
            carried.push_back(connection.socket);
        }
        return at;
    };

    std::vector<std::size_t> consumed; // bytes of `in` taken this round, per connection of `round`
    while (!stopping) {
        // Connections with requests left from the last round don't wait for the network.
        carrying.swap(carried);
        carried.clear();
        const int ready = epoll_wait(loop.epoll, events, maxEvents, carrying.empty() ? sweepMs : 0);
        if (ready < 0 && errno != EINTR) {
            std::fprintf(stderr, "velmora-leaderboard: epoll_wait failed: %s\n", std::strerror(errno));
            break;
        }
        const double now = SteadySeconds();
        round.clear();
        pending.clear();
        consumed.clear();
        const auto join = [&](Connection& connection) {
            if (!connection.inRound) {
                connection.inRound = true;
                round.push_back(&connection);
            }
        };
        for (int i = 0; i < ready; ++i) {
            void* const tag = events[i].data.ptr;
            if (tag == nullptr) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = read(loop.wake, &count, sizeof count);
                std::vector<std::unique_ptr<Connection>> arrived;
                {
                    std::lock_guard guard(loop.handoverLock);
                    arrived.swap(loop.handedOver);
                }
                for (auto& connection : arrived) {
                    connection->deadline = now + timeout;
                    adopt(std::move(connection));
                }
                continue;
            }
            if (tag == &listener) {
                accept(now);
                continue;
            }
            Connection& connection = *static_cast<Connection*>(tag);
            const std::uint32_t flags = events[i].events;
            if ((flags & EPOLLOUT) != 0 || ((flags & (EPOLLERR | EPOLLHUP)) != 0 && connection.writeWait)) {
                join(connection); // its unsent replies go out below
                continue;
            }
            // A connection with requests left over reads no more until they are answered.
            if ((flags & (EPOLLIN | EPOLLERR | EPOLLHUP)) == 0 || connection.closing ||
                connection.moreParsed) {
                continue;
            }
            const ssize_t got = recv(connection.socket, buffer, sizeof buffer, 0);
            if (got > 0) {
                connection.in.append(buffer, static_cast<std::size_t>(got));
                join(connection);
            } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                // The client hung up (or the connection broke): what it sent before still gets answered.
                connection.closing = true;
                join(connection);
            }
        }
        for (const int socket : carrying) {
            if (const auto found = loop.connections.find(socket); found != loop.connections.end()) {
                if (!found->second->writeWait) { // else it is carried again once its replies are out
                    join(*found->second);
                }
            }
        }

        // Every complete request of the round, in order per connection.
        for (Connection* connection : round) {
            const bool wasClosing = connection->closing;
            connection->closing = false;
            consumed.push_back(connection->writeWait ? 0 : parse(*connection, now));
            connection->closing = connection->closing || wasClosing;
        }
        asked.clear();
        clients.clear();
        clients.reserve(pending.size());
        for (const Pending& request : pending) {
            if (request.parsed.outcome == ParseOutcome::Complete) {
                clients.push_back(options.behindProxy && !request.request.forwardedFor.empty()
                                      ? ForwardedClient(request.request.forwardedFor)
                                      : request.connection->client);
            }
        }
        for (std::size_t i = 0, c = 0; i < pending.size(); ++i) {
            if (pending[i].parsed.outcome == ParseOutcome::Complete) {
                asked.push_back({pending[i].request.method, pending[i].request.target, clients[c++]});
            }
        }
        std::vector<Reply> replies;
        if (!asked.empty()) {
            try {
                replies = service.HandleAll(asked);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "velmora-leaderboard: request failed: %s\n", e.what());
            }
        }
        for (std::size_t i = 0, answered = 0, c = 0; i < pending.size(); ++i) {
            const Pending& request = pending[i];
            Reply reply;
            const bool refused = request.parsed.outcome == ParseOutcome::Refused;
            if (refused) {
                reply = {request.parsed.status, std::string("error: ") + request.parsed.why + "\n", 0};
            } else if (answered < replies.size()) {
                reply = std::move(replies[answered++]);
            } else {
                reply = {500, "error: the service failed on this request\n", 0};
            }
            Connection& connection = *request.connection;
            const bool last = refused || !request.request.keepAlive;
            AppendReply(connection.out, reply, !refused && request.request.method == "HEAD", last,
                        request.request.http10);
            if (accessLog) {
                AppendUtcNow(logLines);
                logLines += ' ';
                logLines += refused ? connection.client : clients[c];
                logLines += ' ';
                if (refused) {
                    logLines += "- -";
                } else {
                    logLines.append(request.request.method);
                    logLines += ' ';
                    logLines += service.LoggedTarget(request.request.target);
                }
                logLines += ' ';
                AppendNumber(logLines, reply.status);
                logLines += ' ';
                AppendNumber(logLines, static_cast<long long>(reply.body.size()));
                logLines += ' ';
                AppendNumber(logLines, static_cast<long long>((SteadySeconds() - request.started) * 1e6));
                logLines += "us\n";
            }
            if (!refused) {
                ++c;
            }
        }

        // One send per connection for all of its replies.
        for (std::size_t i = 0; i < round.size(); ++i) {
            Connection& connection = *round[i];
            connection.inRound = false;
            connection.in.erase(0, consumed[i]);
            if (connection.sent < connection.out.size()) {
                const ssize_t sent = send(connection.socket, connection.out.data() + connection.sent,
                                          connection.out.size() - connection.sent, MSG_NOSIGNAL);
                if (sent > 0) {
                    connection.sent += static_cast<std::size_t>(sent);
                    connection.deadline = now + timeout;
                } else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                    closeConnection(connection);
                    continue;
                }
            }
            if (connection.sent < connection.out.size()) {
                if (!connection.writeWait) {
                    watch(connection, true);
                }
                continue;
            }
            connection.out.clear();
            connection.sent = 0;
            if (connection.closing && !connection.moreParsed) {
                closeConnection(connection);
                continue;
            }
            if (connection.writeWait) {
                watch(connection, false);
                if (connection.moreParsed) {
                    carried.push_back(connection.socket);
                }
            }
        }
        if (accessLog && !logLines.empty()) {
            accessLog->Write(logLines);
            logLines.clear();
        }

        if (now >= nextSweep) {
            nextSweep = now + sweepMs / 1000.0;
            if (!loop.listening && now >= loop.resumeListening) {
                epoll_event event{};
                event.events = EPOLLIN | EPOLLEXCLUSIVE;
                event.data.ptr = &listener;
                loop.listening = epoll_ctl(loop.epoll, EPOLL_CTL_ADD, listener, &event) == 0;
            }
            // Idle keep-alive connections, heads sent too slowly and replies nobody reads.
            std::vector<Connection*> expired;
            for (const auto& [socket, connection] : loop.connections) {
                if (now > connection->deadline) {
                    expired.push_back(connection.get());
                }
            }
            for (Connection* connection : expired) {
                closeConnection(*connection);
            }
        }
    }
    if (accessLog && !logLines.empty()) {
        accessLog->Write(logLines);
    }
    for (const auto& [socket, connection] : loop.connections) {
        close(socket);
        open.fetch_sub(1);
    }
    loop.connections.clear();
    std::lock_guard guard(loop.handoverLock);
    for (const auto& connection : loop.handedOver) {
        close(connection->socket);
        open.fetch_sub(1);
    }
    loop.handedOver.clear();
}

} // namespace service
