#pragma once

#include "platform/engine/Engine.h"
#include "platform/services/MemoryLog.h"
#include "tests/platform/Probe.h"
#include "tests/platform/services/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace platform::test {

// An engine on a resources folder of the test's own (files written with Write), logging into `log`;
// the probes' call list starts empty. A derived fixture may change the engine's options in its
// constructor (another seed, another resources folder).
class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Calls().clear();
        dir = folder.path;
        if (options.resources.empty()) {
            options.resources = dir;
        }
        engine = std::make_unique<Engine>(options, log);
    }
    void TearDown() override { engine.reset(); }
    void Write(const std::string& relative, const std::string& text) { folder.Write(relative, text); }
    void Ticks(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            engine->Tick(dt);
        }
    }

    Engine::Options options; // no resources folder: the test's own
    TempFolder folder;
    std::filesystem::path dir;
    MemoryLog log;
    std::unique_ptr<Engine> engine;
};

} // namespace platform::test
