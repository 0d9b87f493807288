/*
 * Turns the command line into ServiceOptions and holds the help text. ParseServiceOptions walks
 * the arguments once, checks values as it meets them and stops at the first mistake, returning
 * false with a message in `error`. Rules that span several options, such as a single backend and
 * distinct board codes, are checked after the loop, because options may come in any order. After a
 * failure `out` can be partly filled and shouldn't be used.
 */
#include "service/ServiceOptions.h"

#include <charconv>
#include <fstream>

namespace service {

namespace {

// The whole text must be the number: from_chars skips no spaces, accepts no "+" and stops at the
// first foreign character, so "80x" fails because the end isn't reached. An empty text or one too
// big for long long fails through `ec`. `value` may have been written even when the result is
// false, as with 70000 for a port.
bool ParseInt(const std::string& text, long long minimum, long long maximum, long long& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && value >= minimum &&
           value <= maximum;
}

bool ParseBoard(const std::string& text, std::vector<Board>& boards, std::string& error) {
    // Splits at the first colon, so "a:b:c" gives "a" and "b:c"; CheckBoards later refuses the
    // colon in the second code. The codes themselves aren't checked here.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        error = "a board is PUBLIC:PRIVATE, two codes joined by \":\"";
        return false;
    }
    boards.push_back({text.substr(0, colon), text.substr(colon + 1)});
    return true;
}

// One board a line; blank lines and lines starting with "#" are skipped.
bool ReadBoards(const std::string& file, std::vector<Board>& boards, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the board file " + file;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Drops the "\r" of files with CRLF line ends, which would otherwise become part of the
        // private code. Only the end is trimmed: a space at the start stays in the public code,
        // and CheckBoards refuses it.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        if (!line.empty() && line[0] != '#' && !ParseBoard(line, boards, error)) {
            // Puts the file's name before ParseBoard's message, which doesn't know where its text
            // came from. Boards from earlier lines stay in the list.
            error = file + ": " + error;
            return false;
        }
    }
    return true;
}

// "*", or scheme://host[:port] as a browser sends it in Origin: http or https, a host name or address,
// no path. Returns it in lower case, or "" when it is no such origin.
std::string Origin(const std::string& text) {
    if (text == "*") {
        return text;
    }
    std::string origin;
    for (const char c : text) {
        origin += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // `start` is where the host begins, and 0 doubles as "no known scheme". A scheme with nothing
    // after it is refused too, since `start` then equals the length.
    const std::size_t start = origin.starts_with("http://") ? 7 : origin.starts_with("https://") ? 8 : 0;
    if (start == 0 || start == origin.size()) {
        return "";
    }
    for (std::size_t i = start; i < origin.size(); ++i) {
        const char c = origin[i];
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                             c == ':' || c == '[' || c == ']';
        if (!allowed) {
            return "";
        }
    }
    return origin;
}

} // namespace

// When an option with a single value is repeated, the last one wins; --board, --boards and
// --allow-origin add to their lists instead.
bool ParseServiceOptions(const std::vector<std::string>& args, ServiceOptions& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        // Accepts "--name=value" besides "--name value". The first "=" separates them, so
        // "--db=a=b" names the file "a=b".
        if (const std::size_t equals = name.find('=');
            name.starts_with("--") && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasValue = true;
        }
        // Fetches the option's value. Without "=" it takes the next argument, whatever that looks
        // like, and moves `i` past it, so each option must call it no more than once. An empty
        // value after "=" counts as given.
        const auto next = [&]() {
            if (!hasValue) {
                if (i + 1 >= args.size()) {
                    error = name + " expects a value";
                    return false;
                }
                value = args[++i];
            }
            return true;
        };
        long long number = 0;
        if (name == "--help" || name == "-h") {
            out.help = true;
        } else if (name == "--behind-proxy") {
            out.behindProxy = true;
        } else if (name == "--listen") {
            if (!next()) {
                return false;
            }
            // The last colon is the one before the port, because an IPv6 address has colons of its
            // own: "[::1]:8080" splits into "[::1]" and "8080". A colon in first place means there
            // is no address.
            const std::size_t colon = value.rfind(':');
            if (colon == std::string::npos || colon == 0 ||
                !ParseInt(value.substr(colon + 1), 0, 65535, number)) {
                error = "--listen expects ADDRESS:PORT with a port from 0 to 65535, not \"" + value + "\"";
                return false;
            }
            out.host = value.substr(0, colon);
            // The brackets only set the address apart from the port and are dropped. The length
            // check keeps "[]" from turning into an empty host.
            if (out.host.size() > 2 && out.host.front() == '[' && out.host.back() == ']') {
                out.host = out.host.substr(1, out.host.size() - 2); // [::1]:8080
            }
            // ParseInt has already limited the number to 65535, so the cast loses nothing; the
            // other casts below rely on their ranges in the same way.
            out.port = static_cast<int>(number);
        } else if (name == "--db") {
            if (!next()) {
                return false;
            }
            out.db = value;
        } else if (name == "--sync") {
            // A missing value gets this message too, in place of the one from `next`.
            if (!next() || (value != "normal" && value != "full")) {
                error = "--sync expects normal or full";
                return false;
            }
            out.syncFull = value == "full";
        } else if (name == "--redis") {
            if (!next()) {
                return false;
            }
            // Only the scheme is looked at here; the rest of the URL is passed on as it was given.
            if (!value.starts_with("redis://") && !value.starts_with("unix://")) {
                error = "--redis expects redis://HOST:PORT or unix:///PATH";
                return false;
            }
            out.redis = value;
        } else if (name == "--redis-poll") {
            if (!next() || !ParseInt(value, 0, 100'000, number)) {
                error = "--redis-poll expects microseconds from 0 to 100000";
                return false;
            }
            out.redisPoll = static_cast<int>(number);
        } else if (name == "--board") {
            // ParseBoard sets its own message, so none is added here. Whether the codes are usable
            // is decided after the loop.
            if (!next() || !ParseBoard(value, out.settings.boards, error)) {
                return false;
            }
        } else if (name == "--boards") {
            if (!next() || !ReadBoards(value, out.settings.boards, error)) {
                return false;
            }
        } else if (name == "--write-limit") {
            if (!next()) {
                return false;
            }
            const std::size_t slash = value.find('/');
            long long seconds = 0;
            // A bare 0 is the one way to turn the limit off: the count in COUNT/SECONDS starts at
            // 1, so "0/60" is refused. The test for a missing slash has to come before the two
            // ParseInt calls, which cut the text at its position.
            if (value == "0") {
                out.settings.writeLimit = {0, 1};
            } else if (slash == std::string::npos ||
                       !ParseInt(value.substr(0, slash), 1, 1'000'000, number) ||
                       !ParseInt(value.substr(slash + 1), 1, 86'400, seconds)) {
                error = "--write-limit expects COUNT/SECONDS (1 to 1000000 per 1 to 86400 s) or 0";
                return false;
            } else {
                // "30/60" becomes 30 writes in 60 seconds.
                out.settings.writeLimit = {static_cast<int>(number), static_cast<double>(seconds)};
            }
        } else if (name == "--max-list") {
            if (!next() || !ParseInt(value, 1, 10'000'000, number)) {
                error = "--max-list expects a number from 1 to 10000000";
                return false;
            }
            out.settings.maxList = static_cast<std::size_t>(number);
        } else if (name == "--threads") {
            if (!next() || !ParseInt(value, 1, 1024, number)) {
                error = "--threads expects a number from 1 to 1024";
                return false;
            }
            out.threads = static_cast<int>(number);
        } else if (name == "--max-connections") {
            if (!next() || !ParseInt(value, 1, 1'000'000, number)) {
                error = "--max-connections expects a number from 1 to 1000000";
                return false;
            }
            out.maxConnections = static_cast<int>(number);
        } else if (name == "--max-connections-per-address") {
            // Zero is allowed here, unlike for --max-connections, because it stands for no limit.
            if (!next() || !ParseInt(value, 0, 1'000'000, number)) {
                error = "--max-connections-per-address expects a number from 0 to 1000000";
                return false;
            }
            out.maxConnectionsPerAddress = static_cast<int>(number);
        } else if (name == "--allow-origin") {
            if (!next()) {
                return false;
            }
            const std::string origin = Origin(value);
            if (origin.empty()) {
                error =
                    "--allow-origin expects * or an origin such as https://game.example.org (scheme, host "
                    "and port, no path), not \"" +
                    value + "\"";
                return false;
            }
            // Stores the lower-case form from Origin, not the text as typed.
            out.allowedOrigins.push_back(origin);
        } else if (name == "--access-log") {
            if (!next()) {
                return false;
            }
            out.accessLog = value;
        } else {
            error = "unknown option \"" + name + "\"";
            return false;
        }
    }
    // Help needs neither a board nor a backend, so the checks below are skipped. A mistake
    // anywhere in the arguments has already ended the loop with false, even when --help came
    // first.
    if (out.help) {
        return true;
    }
    if (!out.db.empty() && !out.redis.empty()) {
        error = "give --db or --redis, not both";
        return false;
    }
    // The default file can be filled in only now: set any earlier, it would look like a --db given
    // together with --redis.
    if (out.db.empty() && out.redis.empty()) {
        out.db = "velmora-leaderboard.db";
    }
    // Sees the boards of all --board and --boards options together, so a code used both on the
    // command line and in a file is found, and so is a list without boards. An empty message means
    // success.
    error = CheckBoards(out.settings.boards);
    return error.empty();
}

// The defaults and ranges in this text are written by hand, so a change to an option must be
// repeated here. The raw string keeps line breaks and quotes as they stand and ends at the first
// closing parenthesis followed by a double quote, which the text must therefore not contain.
std::string ServiceUsage() {
    return R"(Usage: velmora-leaderboard [OPTIONS] --board PUBLIC:PRIVATE...

The Velmora leaderboard service: answers the game's leaderboard requests over HTTP.

  --listen ADDRESS:PORT  where to listen (default 127.0.0.1:8080; port 0 picks a free one)
  --db FILE              keep the boards in this SQLite file, created when missing
                         (the default backend; default file velmora-leaderboard.db)
  --sync normal|full     normal (default): a write is acknowledged once the operating system
                         has it, so it survives the service being killed; full: once it is on
                         the disk, so it survives a power cut too (slower writes)
  --redis URL            keep the boards in Redis instead: redis://[:PASSWORD@]HOST[:PORT][/DB]
                         or unix:///PATH; any number of services may share one Redis
  --redis-poll US        how long a thread waiting for Redis polls for the reply before it
                         sleeps, in microseconds (default 500; 0: sleep at once); polling lets
                         one Redis take many more writes, for the service's processor time, and
                         pauses for a second when most waits outlast it
  --board PUBLIC:PRIVATE a board: reads name it by PUBLIC, writes by PRIVATE (repeatable)
  --boards FILE          boards from a file, one PUBLIC:PRIVATE a line (keeps the private
                         codes out of the process list)
  --write-limit N/S      writes allowed per client address: N per S seconds (default 30/60;
                         0 turns the limit off)
  --behind-proxy         the client address is the last entry of X-Forwarded-For (set it only
                         behind a reverse proxy that sets that header)
  --max-list N           entries in a whole-list reply and most entries of any read (default 10000)
  --max-connections N    connections open at once (default 10000, fewer when the process may
                         open fewer files); more are closed as soon as they are accepted
  --max-connections-per-address N
                         connections open at once from one client address, an IPv6 client
                         counted by its /64 network (default 100; 0: no limit; not applied
                         with --behind-proxy, where the proxy is every connection's peer)
  --threads N            event loops serving the connections (default: one per processor
                         the service may run on)
  --allow-origin ORIGIN  a page on ORIGIN (such as https://game.example.org, or * for any) may
                         read the replies: they carry CORS headers for it and its preflight
                         requests (OPTIONS) are answered (repeatable; none by default)
  --access-log FILE      one line per request to FILE ("-": standard output, the default;
                         "off": none); private codes are never written
  --help, -h             print this help

Routes (GET):
  /health                          "ok" while the storage answers
  /PUBLIC/pipe/                    the whole board, one line per entry in rank order
  /PUBLIC/pipe/N                   the first N entries
  /PUBLIC/pipe-get/KEY             the entry of KEY (404 with an empty body when there is none)
  /PRIVATE/add/KEY/SCORE/N/NAME    keep the higher score of KEY, take the new name

An entry line is KEY|SCORE|N|NAME|TIME|RANK and ends with a line feed: N is the second number
posted with the best score, TIME the Unix time that score was first posted, RANK the zero-based
place. Higher scores come first; equal scores rank by key, the lower key first.

SIGTERM or SIGINT stops the service cleanly. Exit status 0 after a clean stop, 1 when the service
can't start (the port is taken, the storage can't be opened), 2 for bad arguments.
)";
}

} // namespace service
