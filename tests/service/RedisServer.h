#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace service::test {

// The Redis the tests use: $VELMORA_TEST_REDIS when it is set (CI starts one), otherwise a redis-server
// started once for this test process on a free loopback port, stopped when the process ends. Empty when
// neither is there, so the test can skip with Why().
std::string RedisUrl();
std::string RedisMissingWhy();

// A code no other test, in this process or another one sharing the same Redis, uses.
std::string UniqueCode(const std::string& prefix);

// A free loopback port, from binding port 0 and closing the socket again.
int FreeLoopbackPort();

// A redis-server of its own on a free loopback port, in a fresh folder below `parent`, started with
// `settings` (after its --port, --bind and --dir) and killed, its folder removed, when this ends. `url`
// is empty when it could not start, with the reason in `why`.
class RedisProcess {
  public:
    explicit RedisProcess(const std::vector<std::string>& settings,
                          const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    ~RedisProcess();
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    // Sends the redis-server a signal: SIGSTOP freezes it as a stalled Redis would be, SIGCONT thaws it.
    void Signal(int signal) const;

    std::string url;
    std::string why;

  private:
    void Stop();

    pid_t pid = -1;
    std::filesystem::path folder;
};

} // namespace service::test
