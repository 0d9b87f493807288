#include "platform/engine/ServiceSet.h"

#include "platform/engine/Engine.h"
#include "platform/services/internal/PrintingVibrator.h"
#include "platform/services/internal/SystemClock.h"

#include <cstdio>

namespace platform {

namespace {
double EngineTime() {
    const Engine* engine = Engine::Current();
    return engine != nullptr ? engine->Time() : 0.0;
}

// A headless output line, flushed like every other one.
void PrintLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
} // namespace

bool ServiceSet::CreateShared(const LaunchOptions& options, Log& log, bool headless, std::string& error) {
    DateTime start;
    if (!options.time.empty() && !DateTime::TryParse(options.time, start)) {
        error = "velmora: --time wants \"YYYY-MM-DD HH:MM:SS\", not \"" + options.time + "\"";
        return false;
    }
    if (headless || !options.time.empty()) {
        // Scripted play runs the local clock on game time so that runs repeat exactly.
        if (options.time.empty()) {
            start = SystemClock().Now();
        }
        auto simulated = std::make_unique<SimulatedClock>(start, EngineTime);
        simulatedClock = simulated.get();
        clock = std::move(simulated);
    } else {
        clock = std::make_unique<SystemClock>();
    }
    cache = std::make_unique<CacheFolder>();
    if (headless) {
        vibrator = std::make_unique<PrintingVibrator>();
    }
    StandInAdNetworks::Sink adLines = PrintLine;
    if (!headless) {
        adLines = [&log](const std::string& line) { log.Info(line); };
    }
    ads = std::make_unique<StandInAdNetworks>(*reachability, std::move(adLines));
    leaderboardUrl = options.leaderboard;
    return true;
}

void ServiceSet::Apply(Services& services) {
    services.prefs = prefs.get();
    services.http = http.get();
    services.reachability = reachability.get();
    services.clock = clock.get();
    services.cache = cache.get();
    services.opener = opener.get();
    services.ads = ads.get();
    services.leaderboardUrl = leaderboardUrl;
    if (vibrator) {
        services.vibrator = vibrator.get();
    }
}

} // namespace platform
