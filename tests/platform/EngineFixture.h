#pragma once

#include "platform/engine/Engine.h"
#include "platform/services/MemoryLog.h"
#include "tests/platform/Probe.h"
#include "tests/platform/services/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace platform::test {

// An engine on a resources folder of the test's own (files written with Write), logging into `log`;
// the probes' call list starts empty. A derived fixture may pick another seed in its constructor.
class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Calls().clear();
        dir = folder.path;
        engine = std::make_unique<Engine>(Engine::Options{.resources = dir, .seed = seed}, log);
    }
    void TearDown() override { engine.reset(); }
    void Write(const std::string& relative, const std::string& text) { folder.Write(relative, text); }
    void Ticks(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            engine->Tick(dt);
        }
    }

    uint64_t seed = 1;
    TempFolder folder;
    std::filesystem::path dir;
    MemoryLog log;
    std::unique_ptr<Engine> engine;
};

} // namespace platform::test
