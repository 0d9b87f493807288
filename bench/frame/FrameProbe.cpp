// The game's side of the side-by-side frame benchmark (SideBySideBench runs it): the Drive scene in a
// 1280 x 720 window with SDL's software renderer, as `velmora --scene Drive` plays it, for a number of
// frames. Prints "first-frame" once the first frame is presented, then one line of FrameStats.h.
//   FrameProbe RESOURCES FRAMES [--uncapped] [--no-sprite-cache] [--record FILE AT]
// --record writes the draws of frame AT, one a line: kind, file or text, raster or font size, the
// rectangle in pixels, the tint, blend and flips (tab-separated), for the bare program to replay.
#include "frame/FrameStats.h"

#include "platform/audio/TraceAudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LaunchOptions.h"
#include "platform/engine/ServiceSet.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlApp.h"
#include "platform/services/Log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

using namespace platform;

class NullLog : public Log {
  public:
    void Info(std::string_view) override {}
    void Error(std::string_view m) override {
        std::fprintf(stderr, "ERROR %.*s\n", static_cast<int>(m.size()), m.data());
    }
};

FrameStats stats;

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Marks the start of every frame (its tick); records one frame's draws when asked.
class FrameMarker : public Component {
  public:
    SdlApp* app = nullptr;
    std::string recordFile;
    int recordAt = -1;

  protected:
    void OnFrame(float) override {
        FrameStatsMark(&stats);
        if (stats.count == 2) {
            std::printf("first-frame\n"); // the first tick's frame has been presented
            std::fflush(stdout);
        }
        if (recordFile.empty() || app == nullptr || app->Scene() == nullptr) {
            return;
        }
        if (stats.count == recordAt) {
            out.open(recordFile);
            app->Scene()->Record([this](const SceneRenderer::DrawCall& c) { Write(c); });
        } else if (stats.count == recordAt + 1) {
            app->Scene()->Record(nullptr);
            out.close();
        }
    }

  private:
    void Write(const SceneRenderer::DrawCall& c) {
        const char* kind = c.kind == SceneRenderer::DrawCall::Kind::Sprite ? "sprite"
                           : c.kind == SceneRenderer::DrawCall::Kind::Text ? "text"
                                                                           : "fill";
        out << kind << '\t' << Escaped(c.what) << '\t' << c.width << '\t' << c.height << '\t' << c.x << '\t'
            << c.y << '\t' << c.w << '\t' << c.h << '\t' << c.tint.r << '\t' << c.tint.g << '\t' << c.tint.b
            << '\t' << c.tint.a << '\t' << c.blend << '\t' << c.flipX << '\t' << c.flipY << '\t' << c.bold
            << '\n';
    }
    std::ofstream out;
};
const Registration<FrameMarker> registration{"FrameMarker"};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: FrameProbe RESOURCES FRAMES [--uncapped] [--record FILE AT]\n");
        return 2;
    }
    const int frames = std::atoi(argv[2]);
    SdlApp::Options window;
    window.maxFrames = frames;
    // Rasters kept between launches where the game keeps them (the benchmark points XDG_CACHE_HOME at
    // a folder of its own).
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    window.spriteCache = (cache != nullptr ? std::filesystem::path(cache)
                                           : std::filesystem::path(home != nullptr ? home : ".") / ".cache") /
                         "velmora-sprites";
    std::string recordFile;
    int recordAt = -1;
    for (int i = 3; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--uncapped") {
            window.paced = false;
        } else if (arg == "--no-sprite-cache") {
            window.spriteCache.clear();
        } else if (arg == "--record" && i + 2 < argc) {
            recordFile = argv[i + 1];
            recordAt = std::atoi(argv[i + 2]);
            i += 2;
        }
    }
    // As velmora --scene Drive, offline with the store in memory and a fixed seed and date.
    NullLog log;
    LaunchOptions options;
    options.prefs = ":memory:";
    options.online = false;
    options.time = "2026-06-01 12:00:00";
    options.scene = "Drive";
    ServiceSet services;
    std::string error;
    if (!services.Create(options, log, false, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    Engine engine(Engine::Options{argv[1], 7, 0.02f, 5}, log);
    services.Apply(engine.services);
    SdlApp app(engine, window);
    if (!app.Ok()) {
        std::fprintf(stderr, "FrameProbe: %s\n", app.Error().c_str());
        return 1;
    }
    services.ads->Attach(engine);
    engine.LoadSceneNow(options.scene);
    auto& marker = engine.Overlay().CreateChild("Frame Marker").Add<FrameMarker>();
    marker.app = &app;
    marker.recordFile = recordFile;
    marker.recordAt = recordAt;
    const int status = app.Run();
    FrameStatsPrint(&stats, std::min(60, frames / 4), 1.0 / 60.0);
    return status;
}
