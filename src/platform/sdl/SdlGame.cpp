/*
 * Takes a launch from parsed options to a loaded first scene. CheckLaunch only validates, and
 * Start does the building: the services go into the engine, the engine into the window, and a
 * failure returns an exit status with whatever was built so far left to the destructor. When
 * records are asked for, the session recorder is created before the window, which is handed a
 * pointer to it, and started before the first scene loads.
 */
#include "platform/sdl/SdlGame.h"

#include "platform/engine/CommandLine.h"
#include "platform/engine/Engine.h"
#include "platform/services/internal/SystemClock.h"

#include <cstdio>
#include <random>

namespace platform {

SdlGame::~SdlGame() {
    app.reset(); // the window before the engine it draws, the engine before its services
    engine.reset();
    // Finished only once the app is gone, because the app was given a raw pointer to this
    // recorder.
    if (recorder) {
        recorder->Finish();
    }
}

int SdlGame::CheckLaunch(const LaunchOptions& options) {
    std::error_code ec;
    if (!std::filesystem::is_directory(options.resources, ec)) {
        std::fprintf(stderr, "velmora: no resources folder at %s\n", options.resources.string().c_str());
        return 2;
    }
    if (std::string error; !CommandLine::CheckScene(options, error)) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

int SdlGame::Start(const LaunchOptions& options, Log& log, const MakeServices& makeServices,
                   SdlApp::Options window, const std::vector<std::filesystem::path>& records) {
    if (std::string error; !makeServices(services, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    std::random_device device;
    // Two 32-bit draws fill the 64-bit seed. The argument of value_or is evaluated first, so the
    // device is read even when the options bring a seed.
    uint64_t seed = options.seed.value_or((static_cast<uint64_t>(device()) << 32) ^ device());
    // What a bug report needs to replay the session.
    log.Info("Velmora " + CommandLine::Version() + ", seed " + std::to_string(seed));
    engine = std::make_unique<Engine>(Engine::Options{options.resources, seed, 0.02f, 5}, log);
    services.Apply(engine->services);
    window.screenshotDir = options.screenshots;
    if (!records.empty()) {
        recorder = std::make_unique<SessionRecorder>(records, log);
        window.recorder = recorder.get();
    }
    app = std::make_unique<SdlApp>(*engine, window);
    if (!app->Ok()) {
        std::fprintf(stderr, "velmora: %s\n", app->Error().c_str());
        return 1;
    }
    services.ads->Attach(*engine); // after the window's UI events: a full-screen ad then takes the touches
    if (recorder) {
        // The header: how the launch began, before the first scene reads anything.
        SessionRecorder::Launch launch;
        launch.version = CommandLine::Version();
        launch.seed = seed;
        launch.time = services.startTime.ToString();
        launch.scene = options.scene;
        launch.screenWidth = engine->input.screenWidth;
        launch.screenHeight = engine->input.screenHeight;
        launch.safeArea = engine->input.safeArea;
        launch.online = engine->services.reachability->IsReachable();
        launch.adsReady = services.ads->PlacementReady();
        launch.language = engine->services.systemLanguage;
        recorder->Start(launch, engine->services.prefs);
        if (services.followsRealTime) {
            recorder->Follow(*services.simulatedClock, [] { return SystemClock().Now(); });
        }
        if (services.sampledReachability) {
            recorder->Watch(*services.sampledReachability);
        }
    }
    // Comes last, so that the scene loads with the ads attached and, in a recorded session, with
    // the recorder already started.
    engine->LoadSceneNow(options.scene);
    return 0;
}

} // namespace platform
