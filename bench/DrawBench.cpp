// Frame cost of drawing: update, draw and present of the showcase and of a crowded scene (500 sprites
// and 50 texts), each next to a bare SDL frame that only clears and presents, timed in the same loop.
// Counters are milliseconds per frame; `ratio` is a full frame over the bare one.
//
// Uses SDL's software renderer on a 1280 x 720 window: under Xvfb (DISPLAY set) the window is real,
// otherwise SDL's offscreen video driver is used.
#include "BenchLaunch.h"

#include "platform/engine/Engine.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

class QuietLog : public platform::Log {
  public:
    void Info(std::string_view) override {}
    void Error(std::string_view m) override {
        std::fprintf(stderr, "ERROR %.*s\n", static_cast<int>(m.size()), m.data());
    }
};

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// One window and software renderer for the whole run.
struct Display {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;

    Display() {
        if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr) {
            SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        }
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_Init(SDL_INIT_VIDEO);
        TTF_Init();
        window = SDL_CreateWindow("DrawBench", 0, 0, 1280, 720, 0);
        renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    }
    ~Display() {
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        TTF_Quit();
        SDL_Quit();
    }
    static Display& Get() {
        static Display display;
        return display;
    }
};

void BareFrame(SDL_Renderer* r) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
}

void RunFrames(benchmark::State& state, platform::Engine& engine, const std::function<void()>& update) {
    Display& d = Display::Get();
    if (d.renderer == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    QuietLog log;
    platform::SceneRenderer scene(d.renderer, log);
    platform::EventSystem events;
    scene.Draw(engine, 1280, 720); // rasterise sprites and texts once, as the first frame of a game does
    double updateMs = 0, drawMs = 0, presentMs = 0, bareMs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        events.Process(engine);
        if (update) {
            update();
        }
        engine.Tick(1.0f / 60.0f);
        auto t1 = Clock::now();
        scene.Draw(engine, 1280, 720);
        SDL_RenderFlush(d.renderer); // batched drawing happens here, not in the present
        auto t2 = Clock::now();
        SDL_RenderPresent(d.renderer);
        auto t3 = Clock::now();
        BareFrame(d.renderer);
        auto t4 = Clock::now();
        updateMs += Ms(t0, t1);
        drawMs += Ms(t1, t2);
        presentMs += Ms(t2, t3);
        bareMs += Ms(t3, t4);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["update_ms"] = updateMs / n;
    state.counters["draw_ms"] = drawMs / n;
    state.counters["present_ms"] = presentMs / n;
    state.counters["frame_ms"] = (updateMs + drawMs + presentMs) / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["ratio"] = (updateMs + drawMs + presentMs) / bareMs;
    state.counters["images"] = scene.LastFrame().images;
    state.counters["texts"] = scene.LastFrame().texts;
    state.counters["peak_rss_mb"] = bench::PeakRssMB();
}

void BM_Showcase(benchmark::State& state) {
    QuietLog log;
    platform::Engine engine(platform::Engine::Options{VELMORA_RESOURCES, 1, 0.02f, 5}, log);
    engine.LoadSceneNow("Showcase");
    RunFrames(state, engine, {});
}
BENCHMARK(BM_Showcase)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_Crowd(benchmark::State& state) {
    QuietLog log;
    platform::Engine engine(platform::Engine::Options{VELMORA_RESOURCES, 1, 0.02f, 5}, log);
    auto root = std::make_unique<platform::Node>("");
    platform::Random random(3);
    std::vector<platform::Node*> sprites;
    for (int i = 0; i < 500; ++i) {
        auto& n = root->CreateChild("Sprite" + std::to_string(i));
        n.localPosition = {random.Range(-240.0f, 240.0f), random.Range(-135.0f, 135.0f), 0};
        n.localScale = {0.5f, 0.5f};
        auto& image = n.Add<platform::Image>();
        image.sprite = i % 2 == 0 ? "Sprites/Showcase/Car.svg" : "Sprites/Showcase/Coin.svg";
        image.color = {1, 1, 1, i % 3 == 0 ? 0.6f : 1.0f};
        sprites.push_back(&n);
    }
    for (int i = 0; i < 50; ++i) {
        auto& n = root->CreateChild("Text" + std::to_string(i));
        n.localPosition = {random.Range(-200.0f, 200.0f), random.Range(-120.0f, 120.0f), 0};
        n.Add<platform::Rect>().SetSizeDelta({120, 30});
        auto& text = n.Add<platform::Text>();
        text.text = "<b>Score</b> <color=#FFD54A>" + std::to_string(i * 37) + "</color> coins";
        text.fontSize = 10;
    }
    engine.StartScene(std::move(root), "Crowd");
    // Everything moves each frame, as road objects do; texts keep their content (cached renders).
    RunFrames(state, engine, [&sprites] {
        for (auto* n : sprites) {
            n->localPosition.x = n->localPosition.x < -250.0f ? 250.0f : n->localPosition.x - 1.0f;
        }
    });
}
BENCHMARK(BM_Crowd)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
