#include "platform/sdl/DesktopBackend.h"

#include "platform/engine/CommandLine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ServiceSet.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/sdl/SdlApp.h"
#include "platform/services/internal/DataFolder.h"
#include "platform/services/internal/FileLog.h"

#include <cstdio>
#include <random>

namespace platform {

int RunDesktop(const LaunchOptions& options) {
    std::error_code ec;
    if (!std::filesystem::is_directory(options.resources, ec)) {
        std::fprintf(stderr, "velmora: no resources folder at %s\n", options.resources.string().c_str());
        return 2;
    }
    if (std::string error; !CommandLine::CheckScene(options, error)) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 2;
    }
    FileLog log(DataFolder());
    ServiceSet services;
    std::string error;
    if (!services.Create(options, log, false, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    try {
        std::random_device device;
        uint64_t seed = options.seed.value_or((static_cast<uint64_t>(device()) << 32) ^ device());
        // What a bug report needs to replay the session.
        log.Info("Velmora " + CommandLine::Version() + ", seed " + std::to_string(seed));
        Engine engine(Engine::Options{options.resources, seed, 0.02f, 5}, log);
        services.Apply(engine.services);
        SdlApp::Options window;
        window.screenshotDir = options.screenshots;
        window.spriteCache = SpriteCacheFolder();
        window.width = options.screenWidth;
        window.height = options.screenHeight;
        if (options.safeArea != SafeArea{}) {
            window.safeArea = [insets = options.safeArea](int, int) { return insets; };
        }
        SdlApp app(engine, window);
        if (!app.Ok()) {
            std::fprintf(stderr, "velmora: %s\n", app.Error().c_str());
            return 1;
        }
        services.ads->Attach(engine); // after the window's UI events: a full-screen ad then takes the touches
        engine.LoadSceneNow(options.scene);
        const int status = app.Run();
        if (!engine.DataErrorText().empty()) {
            std::fprintf(stderr, "%s\n", engine.DataErrorText().c_str());
        }
        return status;
    } catch (const DataError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

} // namespace platform
