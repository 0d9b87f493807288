// Kills a process that is writing to the store, at random moments, and checks that every write the
// process saw returned is still there afterwards, and that a multi-key write is never half there.

#include "TempFolder.h"
#include "platform/services/MemoryLog.h"
#include "platform/services/SqlitePreferenceStore.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::test {
namespace {

using platform::test::TempFolder;
using Clock = std::chrono::steady_clock;

constexpr const char* counterKey = "Counter";

// The child: counts up from the stored value, writing each value and then reporting it on the pipe.
// A checkpoint now and then puts some kills inside one as well. Never returns.
[[noreturn]] void WriteCounterForever(const std::filesystem::path& path, int reportFd) {
    MemoryLog log;
    SqlitePreferenceStore store(path, log);
    if (log.Count(LogLevel::Error) != 0) {
        _exit(3);
    }
    for (std::int32_t value = store.GetInt(counterKey) + 1;; ++value) {
        store.SetInt(counterKey, value);
        store.SetString("Text", "value " + std::to_string(value));
        store.SetAll({{"BatchCounter", value}, {"BatchText", "value " + std::to_string(value)}});
        if (value % 200 == 0) {
            store.Checkpoint();
        }
        if (write(reportFd, &value, sizeof value) != sizeof value) {
            _exit(4);
        }
    }
}

// Reads whatever reports have arrived within `timeout`; returns false at end of file.
bool ReadReports(int fd, std::chrono::milliseconds timeout, std::int32_t& last, long& count,
                 std::string& pending) {
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, static_cast<int>(timeout.count())) <= 0) {
        return true;
    }
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) {
        return false;
    }
    pending.append(buffer, static_cast<std::size_t>(got));
    while (pending.size() >= sizeof(std::int32_t)) {
        std::memcpy(&last, pending.data(), sizeof last);
        pending.erase(0, sizeof last);
        ++count;
    }
    return true;
}

TEST(PreferenceStoreCrash, KilledWriterNeverLosesAReportedWrite) {
    TempFolder folder;
    const auto path = folder / "prefs.sqlite";
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killDelayUs(0, 20'000);
    SCOPED_TRACE("seed " + std::to_string(seed));

    constexpr int rounds = 30;
    std::int32_t lastReported = 0;
    long totalReports = 0;
    int roundsWithUnreportedWrite = 0;
    for (int round = 0; round < rounds; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        // No store is open in this process while it forks.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            WriteCounterForever(path, pipeFds[1]);
        }
        close(pipeFds[1]);

        // Wait for the child's first write, then let it run a random while and kill it.
        long roundReports = 0;
        std::string pending;
        const auto giveUp = Clock::now() + std::chrono::seconds(20);
        while (roundReports == 0 && Clock::now() < giveUp &&
               ReadReports(pipeFds[0], std::chrono::milliseconds(100), lastReported, roundReports, pending)) {
        }
        ASSERT_GT(roundReports, 0) << "the writer never wrote in round " << round;
        const auto killAt = Clock::now() + std::chrono::microseconds(killDelayUs(random));
        while (Clock::now() < killAt) {
            ReadReports(pipeFds[0], std::chrono::milliseconds(1), lastReported, roundReports, pending);
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended by itself: " << status;
        while (ReadReports(pipeFds[0], std::chrono::milliseconds(0), lastReported, roundReports, pending)) {
        }
        close(pipeFds[0]);
        totalReports += roundReports;

        MemoryLog log;
        SqlitePreferenceStore store(path, log);
        ASSERT_EQ(log.lines.size(), 0u) << "round " << round << ": " << log.lines[0].message;
        const int stored = store.GetInt(counterKey);
        // The write in flight at the kill may or may not have landed; nothing reported may be missing.
        ASSERT_GE(stored, lastReported) << "round " << round << " lost a write";
        ASSERT_LE(stored, lastReported + 1) << "round " << round;
        // Each value writes the counter, then the text: the text trails by at most the write in flight.
        const std::string text = store.GetString("Text");
        EXPECT_TRUE(text == "value " + std::to_string(stored) ||
                    (stored > lastReported && text == "value " + std::to_string(stored - 1)))
            << "round " << round << ": " << text;
        // The batch after them lands whole or not at all, and trails by at most the value in flight.
        const int batch = store.GetInt("BatchCounter");
        EXPECT_EQ(store.GetString("BatchText"), "value " + std::to_string(batch)) << "round " << round;
        EXPECT_TRUE(batch == stored || (stored > lastReported && batch == stored - 1))
            << "round " << round << ": batch " << batch << ", counter " << stored;
        roundsWithUnreportedWrite += stored > lastReported ? 1 : 0;
        lastReported = stored;
    }
    std::cout << "crash test: " << rounds << " kills, " << totalReports << " writes reported, final counter "
              << lastReported << ", " << roundsWithUnreportedWrite
              << " kills landed between a write and its report, 0 lost, store opened every time\n";
    RecordProperty("writesReported", static_cast<int>(totalReports));
}

} // namespace
} // namespace platform::test
