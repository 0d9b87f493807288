/*
 * Turns each message into one stamped line and sends it to the given stream, or to standard output
 * by default.
 */
#include "platform/services/HeadlessLog.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace platform {

HeadlessLog::HeadlessLog(std::function<double()> gameSeconds)
    : HeadlessLog(std::move(gameSeconds), std::cout) {}

HeadlessLog::HeadlessLog(std::function<double()> gameSeconds, std::ostream& out)
    : gameSeconds(std::move(gameSeconds)), out(out) {}

void HeadlessLog::Info(std::string_view message) {
    Write("INFO", message);
}

void HeadlessLog::Error(std::string_view message) {
    Write("ERROR", message);
}

void HeadlessLog::Write(std::string_view level, std::string_view message) {
    char time[48];
    // Rounds to three decimals, so 12.3456 becomes "[t=12.346] "; snprintf cuts off what would not
    // fit.
    std::snprintf(time, sizeof time, "[t=%.3f] ", gameSeconds());
    std::string line = time;
    line += level;
    line += ' ';
    line += message;
    line += '\n';
    // The line goes out in a single insertion.
    out << line << std::flush;
}

} // namespace platform
