// Development view of every widget: opens resources/Scenes/Showcase.json in a window.
//   velmora_showcase [--frames N] [--resources DIR] [--fullscreen]
// With --frames the window closes after N frames and the peak resident memory is printed.
#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/sdl/SdlApp.h"

#include <SDL.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs the showcase scene from start to exit. main reads the options, falls back to the resources
// folder beside the executable, makes sure the click sound exists there, then builds the log, the
// engine and the SDL app in that order and loads the scene before the loop runs. Exit status 2
// means bad arguments or scene data, 1 that the app could not start; otherwise the loop's own
// status is returned.
class StderrLog : public platform::Log {
  public:
    void Info(std::string_view m) override {
        std::fprintf(stderr, "INFO %.*s\n", static_cast<int>(m.size()), m.data());
    }
    void Error(std::string_view m) override {
        std::fprintf(stderr, "ERROR %.*s\n", static_cast<int>(m.size()), m.data());
    }
};

std::filesystem::path DefaultResources() {
    char* base = SDL_GetBasePath();
    std::filesystem::path dir = base != nullptr ? std::filesystem::path(base) / "resources" : "resources";
    // SDL hands over ownership of the string, and the path has already copied it; SDL_free accepts
    // null.
    SDL_free(base);
    return dir;
}

// The button's click: a short falling blip, written next to the resources when the audio generator
// has not made one (16-bit mono WAV).
void WriteBlip(const std::filesystem::path& file) {
    std::error_code ec;
    // An existing file is kept, so a generated sound is not overwritten. The error_code overload
    // reports failure without throwing, and a failed check counts as absent.
    if (std::filesystem::exists(file, ec)) {
        return;
    }
    std::filesystem::create_directories(file.parent_path(), ec);
    constexpr int kRate = 22050;
    std::vector<int16_t> samples(kRate / 8);
    double phase = 0.0;
    for (size_t i = 0; i < samples.size(); ++i) {
        double t = static_cast<double>(i) / samples.size();
        // The phase is summed sample by sample because the pitch slides from 880 Hz towards 440
        // Hz; the volume fades to nearly zero alongside it, so the end does not click.
        phase += 2.0 * 3.14159265358979 * (880.0 - 440.0 * t) / kRate;
        samples[i] = static_cast<int16_t>(std::sin(phase) * (1.0 - t) * 12000.0);
    }
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(file, std::ios::binary);
    uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 2756 samples give 5512 data bytes, so 5548
    // is written.
    u32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1);
    u16(out, 1);
    u32(out, kRate);
    u32(out, kRate * 2);
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

} // namespace

int main(int argc, char** argv) {
    platform::SdlApp::Options options;
    std::filesystem::path resources;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option given last without its value falls through to the usage message.
        if (arg == "--frames" && i + 1 < argc) {
            options.maxFrames = std::atoi(argv[++i]);
        } else if (arg == "--resources" && i + 1 < argc) {
            resources = argv[++i];
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else {
            std::fprintf(stderr, "usage: velmora_showcase [--frames N] [--resources DIR] [--fullscreen]\n");
            return 2;
        }
    }
    if (resources.empty()) {
        resources = DefaultResources();
    }
    WriteBlip(resources / "Audio/Showcase/Blip.wav");
    StderrLog log;
    platform::Engine engine(platform::Engine::Options{resources, 1, 0.02f, 5}, log);
    platform::SdlApp app(engine, options);
    if (!app.Ok()) {
        return 1;
    }
    try {
        engine.LoadSceneNow("Showcase");
    } catch (const platform::DataError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    int status = app.Run();
    if (options.maxFrames > 0) {
        // Linux reports ru_maxrss in kilobytes, so 204800 prints as 200.0 MB.
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak resident memory: %.1f MB (%s renderer)\n",
                    static_cast<double>(usage.ru_maxrss) / 1024.0, app.RendererName().c_str());
    }
    return status;
}
