#include "service/HttpServer.h"

#include <httplib.h>

#include <cctype>
#include <charconv>
#include <chrono>
#include <ctime>
#include <exception>
#include <sys/socket.h>

namespace service {

namespace {

// Set by the request's routing and read by the access log line of the same request, on the same thread.
thread_local std::chrono::steady_clock::time_point requestStart{};
thread_local bool requestTimed = false;

std::string ClientAddress(const httplib::Request& request, bool behindProxy) {
    if (behindProxy && request.has_header("X-Forwarded-For")) {
        // The proxy appends the address it saw; anything before it came from the client and is not trusted.
        const std::string forwarded = request.get_header_value("X-Forwarded-For");
        const std::size_t comma = forwarded.rfind(',');
        std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
        // Only what an IP address can hold reaches the rate limit's table and the log.
        std::erase_if(last, [](char c) {
            return !std::isxdigit(static_cast<unsigned char>(c)) && c != '.' && c != ':';
        });
        return last.substr(0, 64);
    }
    return request.remote_addr;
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

void AppendNumber(std::string& out, long long number) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, number).ptr;
    out.append(text, end);
}

} // namespace

HttpServer::HttpServer(Service& service, HttpServerOptions options)
    : service(service), options(options),
      accessLog(options.accessLog != nullptr ? std::make_unique<AccessLog>(options.accessLog) : nullptr),
      server(std::make_unique<httplib::Server>()) {
    const int threads = options.threads;
    server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    server->set_keep_alive_max_count(100'000);
    server->set_keep_alive_timeout(5);
    server->set_read_timeout(5);
    server->set_write_timeout(5);
    server->set_payload_max_length(1024);
    server->set_tcp_nodelay(true);
    server->set_socket_options([this](socket_t socket) {
        int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        listeningSocket = socket;
    });
    server->set_default_headers({{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}});

    server->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        requestStart = std::chrono::steady_clock::now();
        requestTimed = true;
        const std::string& target = request.target.empty() ? request.path : request.target;
        Reply reply =
            this->service.Handle(request.method, target, ClientAddress(request, this->options.behindProxy));
        response.status = reply.status;
        if (reply.retryAfter > 0) {
            response.set_header("Retry-After", std::to_string(reply.retryAfter));
        }
        response.set_content(std::move(reply.body), "text/plain; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
    });

    // Without a handler the library would put the exception's text in a reply header.
    server->set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "velmora-leaderboard: request failed: %s\n", e.what());
            } catch (...) {
                std::fprintf(stderr, "velmora-leaderboard: request failed\n");
            }
            response.status = 500;
            response.set_content("error: the service failed on this request\n", "text/plain; charset=utf-8");
        });

    server->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        if (!accessLog) {
            return;
        }
        // One buffer per thread, reused for every line.
        thread_local std::string line;
        line.clear();
        AppendUtcNow(line);
        line += ' ';
        line += ClientAddress(request, this->options.behindProxy);
        line += ' ';
        line.append(request.method, 0, 16);
        line += ' ';
        const std::string& target = request.target.empty() ? request.path : request.target;
        line += this->service.LoggedTarget(target);
        line += ' ';
        AppendNumber(line, response.status);
        line += ' ';
        AppendNumber(line, static_cast<long long>(response.body.size()));
        line += ' ';
        if (requestTimed) {
            const auto taken = std::chrono::steady_clock::now() - requestStart;
            AppendNumber(line, std::chrono::duration_cast<std::chrono::microseconds>(taken).count());
            line += "us";
            requestTimed = false;
        } else {
            line += '-';
        }
        line += '\n';
        accessLog->Write(line);
    });
}

HttpServer::~HttpServer() = default;

int HttpServer::Bind(const std::string& host, int port) {
    int bound = -1;
    if (port == 0) {
        bound = server->bind_to_any_port(host);
    } else if (server->bind_to_port(host, port)) {
        bound = port;
    }
    if (bound > 0 && listeningSocket >= 0) {
        // The library listens with a tiny backlog; a burst of new connections would wait a second for a
        // SYN retry. Listening again on the bound socket only raises the backlog.
        ::listen(listeningSocket, SOMAXCONN);
    }
    return bound;
}

bool HttpServer::Run() {
    return server->listen_after_bind();
}

bool HttpServer::Running() const {
    return server->is_running();
}

void HttpServer::Stop() {
    server->stop();
}

} // namespace service
