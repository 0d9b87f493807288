#include "service/AccessLog.h"

#include <chrono>
#include <utility>

namespace service {

AccessLog::AccessLog(std::FILE* out) : out(out), writer([this] { Run(); }) {}

AccessLog::~AccessLog() {
    {
        std::lock_guard guard(lock);
        stopping = true;
    }
    wake.notify_one();
    writer.join();
}

void AccessLog::Write(std::string_view line) {
    std::lock_guard guard(lock);
    if (pending.size() + line.size() > maxPending) {
        ++dropped;
        return;
    }
    pending += line;
}

void AccessLog::Run() {
    std::string writing;
    std::unique_lock guard(lock);
    while (true) {
        wake.wait_for(guard, std::chrono::milliseconds(100), [this] { return stopping; });
        writing.swap(pending);
        const std::size_t lost = std::exchange(dropped, 0);
        const bool last = stopping;
        guard.unlock();
        if (lost > 0) {
            writing += "access log: " + std::to_string(lost) + " lines dropped, the log could not keep up\n";
        }
        if (!writing.empty()) {
            std::fwrite(writing.data(), 1, writing.size(), out);
            std::fflush(out);
            writing.clear();
        }
        if (last) {
            return;
        }
        guard.lock();
    }
}

} // namespace service
