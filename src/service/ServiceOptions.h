#pragma once

#include "service/Service.h"

#include <string>
#include <vector>

namespace service {

// The service's command line.
struct ServiceOptions {
    std::string host = "127.0.0.1";
    int port = 8080;                    // 0: any free port (printed at start)
    std::string db;                     // SQLite file; the default backend
    bool syncFull = false;              // --sync full: SQLite syncs the disk before acknowledging a write
    std::string redis;                  // redis://[:PASSWORD@]HOST[:PORT][/DB] or unix:///PATH
    int redisPoll = 500;                // microseconds a thread polls for a Redis reply before it sleeps
    int threads = 0;                    // event loops; 0: one per processor the service may run on
    std::string accessLog = "-";        // "-": standard output; "off": none
    bool behindProxy = false;           // take the client address from X-Forwarded-For (last entry)
    int maxConnections = 10'000;        // open at once
    int maxConnectionsPerAddress = 100; // open at once from one client address; 0: no limit
    std::vector<std::string> allowedOrigins; // pages on other origins that may read the replies
    ServiceSettings settings;
    bool help = false;
};

// Parses the arguments (without the program name). On failure returns false with the reason in `error`.
bool ParseServiceOptions(const std::vector<std::string>& args, ServiceOptions& out, std::string& error);

std::string ServiceUsage();

} // namespace service
