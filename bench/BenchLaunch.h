#pragma once
// What the benchmarks share: a launch of the game on the shipped resources, and the figures they report.
#include "platform/audio/TraceAudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LaunchOptions.h"
#include "platform/engine/ServiceSet.h"
#include "platform/services/Log.h"

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

class NullLog : public platform::Log {
  public:
    void Info(std::string_view) override {}
    void Error(std::string_view) override {}
};

// Everything a launch has, offline at 2026-06-01 12:00:00 with the store in memory, on the shipped
// resources with seed 7; no scene loaded yet. With `traceAudio` the engine plays into a TraceAudioDevice,
// as `velmora --headless` does.
struct Launch {
    NullLog log;
    platform::ServiceSet services;
    platform::TraceAudioDevice audio{
        {},
        [] { return platform::Engine::Current() != nullptr ? platform::Engine::Current()->Time() : 0.0; }};
    std::unique_ptr<platform::Engine> engine;

    explicit Launch(bool traceAudio, bool headless = true) {
        platform::LaunchOptions options;
        options.headless = headless;
        options.prefs = ":memory:";
        options.online = false;
        options.time = "2026-06-01 12:00:00";
        std::string error;
        services.Create(options, log, headless, error);
        engine = std::make_unique<platform::Engine>(platform::Engine::Options{VELMORA_RESOURCES, 7, 0.02f, 5},
                                                    log);
        services.Apply(engine->services);
        if (traceAudio) {
            engine->services.audio = &audio;
        }
    }
};

// The value at `at` of the sorted values: 0.5 the median, 1 the maximum.
inline double Percentile(std::vector<double> values, double at) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(at * static_cast<double>(values.size())))];
}

// The process's peak resident memory so far, in MB.
inline double PeakRssMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace bench
