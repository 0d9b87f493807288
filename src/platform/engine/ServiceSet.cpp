#include "platform/engine/ServiceSet.h"

#include "platform/engine/Engine.h"
#include "platform/services/internal/PrintingVibrator.h"
#include "platform/services/internal/SystemClock.h"
#include "platform/ui/TextTable.h"

#include <cstdio>

namespace platform {

namespace {
// Returns 0 while there is no engine, as during Create.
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
    // The clock runs on game time everywhere, so that runs repeat exactly; the window's follows the real
    // one (SessionRecorder::Follow) unless --time set it.
    if (options.time.empty()) {
        const DateTime now = SystemClock().Now();
        start = now - TimeSpan(now.Ticks() % TimeSpan::ticksPerSecond); // a whole second, as --time says
        followsRealTime = !headless;
    }
    auto simulated = std::make_unique<SimulatedClock>(start, EngineTime);
    simulatedClock = simulated.get();
    clock = std::move(simulated);
    startTime = start;
    cache = std::make_unique<CacheFolder>();
    if (headless) {
        vibrator = std::make_unique<PrintingVibrator>();
    }
    StandInAdNetworks::Sink adLines = PrintLine;
    if (!headless) {
        adLines = [&log](const std::string& line) { log.Info(line); };
    }
    Reachability* seen = reachability.get();
    if (!headless) {
        // The window's game sees the network as sampled between ticks, which a recorded session notes.
        sampledReachability = std::make_unique<SampledReachability>(*reachability);
        seen = sampledReachability.get();
    }
    ads = std::make_unique<StandInAdNetworks>(*seen, std::move(adLines));
    leaderboardUrl = options.leaderboard;
    systemLanguage = !options.language.empty() ? options.language : headless ? "en" : SystemLocale();
    return true;
}

void ServiceSet::Apply(Services& services) {
    services.prefs = prefs.get();
    services.http = http.get();
    services.reachability = sampledReachability ? static_cast<Reachability*>(sampledReachability.get())
                                                : static_cast<Reachability*>(reachability.get());
    services.clock = clock.get();
    services.cache = cache.get();
    services.opener = opener.get();
    services.ads = ads.get();
    services.leaderboardUrl = leaderboardUrl;
    services.keyboard = keyboard.get();
    services.touchScreen = touchScreen;
    services.systemLanguage = systemLanguage;
    if (vibrator) {
        services.vibrator = vibrator.get();
    }
}

} // namespace platform
