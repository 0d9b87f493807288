#pragma once

#include "platform/engine/LaunchOptions.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class Engine;
class HttpClient;

// The window backend: SDL with its image, font and audio libraries.
struct WindowModule {
    int (*runDesktop)(const LaunchOptions& options) = nullptr;
    // Draws the engine's frame with SDL's software renderer and saves it as a PNG.
    bool (*renderScreenshot)(Engine& engine, int width, int height, const std::filesystem::path& png,
                             std::string& error) = nullptr;
};

// HTTP over libcurl and the TLS libraries under it.
struct HttpModule {
    std::unique_ptr<HttpClient> (*create)() = nullptr;
};

// The parts of the engine whose libraries most runs never use. Tests and tools link them in; the game's
// executable leaves them out and loads each from a module beside itself ("velmora-window.so",
// "velmora-http.so") when a run first needs it, so a headless or command-line run maps none of them.
class Modules {
  public:
    // A module's own registration, made by a static object of it as it loads.
    static void Provide(const WindowModule& module);
    static void Provide(const HttpModule& module);

    // The module, linked in or loaded now; nullptr with the reason in `error` when it cannot load.
    static const WindowModule* Window(std::string& error);
    static const HttpModule* Http(std::string& error);

  private:
    static bool Load(const char* file, const bool& provided, std::string& error);

    static inline WindowModule window;
    static inline HttpModule http;
    static inline bool windowProvided = false;
    static inline bool httpProvided = false;
};

} // namespace platform
