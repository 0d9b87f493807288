#pragma once

#include "platform/engine/LaunchOptions.h"
#include "platform/engine/ServiceSet.h"
#include "platform/engine/SessionRecorder.h"
#include "platform/sdl/SdlApp.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Engine;
class Log;

// One launch of the game in an SDL window, shared by the desktop and the web backends: the platform's
// services, the engine and the window (SdlApp), made in that order, the first scene loaded, and torn
// down in reverse. The backend then drives the app: its own loop (Run) or the browser's (Step).
class SdlGame {
  public:
    // Fills the set with the platform's services (ServiceSet::Create on the desktop); false with `error`.
    using MakeServices = std::function<bool(ServiceSet& set, std::string& error)>;

    SdlGame() = default;
    ~SdlGame();
    SdlGame(const SdlGame&) = delete;
    SdlGame& operator=(const SdlGame&) = delete;

    // Whether the resources folder and the first scene are there: 0, or 2 with the reason on stderr.
    // Before anything else of the launch (the log file) is made.
    static int CheckLaunch(const LaunchOptions& options);

    // Makes the services and the engine, logs the version and seed, opens the window and loads the first
    // scene. Returns 0 when the game runs, else the process exit status (2 bad options, 1 no window), the
    // reason on stderr. DataError from the scene's data propagates. The session is recorded into each of
    // `records` as a script that replays it (SessionRecorder), from its start.
    int Start(const LaunchOptions& options, Log& log, const MakeServices& makeServices,
              SdlApp::Options window, const std::vector<std::filesystem::path>& records = {});

    SdlApp& App() { return *app; }
    Engine& GameEngine() { return *engine; }

  private:
    ServiceSet services;
    std::unique_ptr<SessionRecorder> recorder;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlApp> app;
};

} // namespace platform
