// The leaderboard service. Parses the command line, opens the storage and serves until SIGTERM or SIGINT.
#include "service/HttpServer.h"
#include "service/RedisStorage.h"
#include "service/ServiceOptions.h"
#include "service/SqliteStorage.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    service::ServiceOptions options;
    std::string error;
    if (!service::ParseServiceOptions(args, options, error)) {
        std::fprintf(stderr, "velmora-leaderboard: %s\nTry 'velmora-leaderboard --help'.\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(service::ServiceUsage().c_str(), stdout);
        return 0;
    }

    // Signals are taken by one thread with sigwait, so the server threads started below never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN); // a client that hangs up mid-reply must not end the service

    // Every connection takes a file descriptor: allow as many as the system lets this process have.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    std::unique_ptr<service::Storage> storage;
    std::string described;
    try {
        if (!options.redis.empty()) {
            storage = std::make_unique<service::RedisStorage>(options.redis,
                                                              std::chrono::microseconds(options.redisPoll));
            described = "Redis";
        } else {
            using Sync = service::SqliteStorage::Sync;
            storage = std::make_unique<service::SqliteStorage>(options.db,
                                                               options.syncFull ? Sync::Full : Sync::Normal);
            described = "SQLite file " + options.db + (options.syncFull ? " (sync full)" : "");
        }
    } catch (const service::StorageError& e) {
        std::fprintf(stderr, "velmora-leaderboard: %s\n", e.what());
        return 1;
    }

    std::FILE* accessLog = stdout;
    if (options.accessLog == "off") {
        accessLog = nullptr;
    } else if (options.accessLog != "-") {
        accessLog = std::fopen(options.accessLog.c_str(), "a");
        if (accessLog == nullptr) {
            std::fprintf(stderr, "velmora-leaderboard: cannot open the access log %s\n",
                         options.accessLog.c_str());
            return 1;
        }
    }

    bool served = false;
    {
        // The server, and its access log with it, ends before the log file is closed.
        service::ServiceSettings settings = options.settings;
        if (!options.redis.empty()) {
            settings.versionReuseSeconds = 0.05; // other instances' writes show in list reads within 50 ms
        }
        service::Service routes(*storage, settings);
        service::HttpServerOptions serving;
        serving.threads = options.threads;
        serving.accessLog = accessLog;
        serving.behindProxy = options.behindProxy;
        serving.maxConnections = options.maxConnections;
        serving.maxConnectionsPerAddress = options.maxConnectionsPerAddress;
        serving.allowedOrigins = options.allowedOrigins;
        service::HttpServer server(routes, serving);
        const int port = server.Bind(options.host, options.port);
        if (port < 0) {
            std::fprintf(stderr, "velmora-leaderboard: cannot listen on %s:%d\n", options.host.c_str(),
                         options.port);
            return 1;
        }
        const bool ipv6 = options.host.find(':') != std::string::npos;
        std::fprintf(stderr,
                     "velmora-leaderboard: listening on http://%s%s%s:%d/ with %zu board(s), storage: %s\n",
                     ipv6 ? "[" : "", options.host.c_str(), ipv6 ? "]" : "", port,
                     options.settings.boards.size(), described.c_str());
        std::fflush(stderr);

        std::atomic<bool> stopping = false;
        std::thread signals([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            stopping = true;
            // A stop before the server runs would be lost: a signal right at start waits for it (1 s at
            // most).
            for (int i = 0; i < 1000 && !server.Running(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            server.Stop();
        });
        served = server.Run();
        if (!stopping) {
            pthread_kill(signals.native_handle(), SIGTERM); // Run ended by itself: wake the signal thread
        }
        signals.join();
    }
    if (accessLog != nullptr && accessLog != stdout) {
        std::fclose(accessLog);
    }
    std::fprintf(stderr, "velmora-leaderboard: stopped\n");
    return served ? 0 : 1;
}
