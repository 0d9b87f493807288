#pragma once

#include <string>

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

} // namespace service::test
