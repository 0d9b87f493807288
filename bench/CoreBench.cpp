// Engine core figures: a tick against a plain loop over the same components, a physics step over lanes of
// colliders, instantiating a template and loading a scene. Run a release build:
//   build/release/bench/CoreBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace bench {

// Outside the anonymous namespace: the compiler cannot treat it as final, as with any game component.
// The trivial per-frame component: counts its frames.
class Counter : public platform::Component {
  public:
    int count = 0;
    // The same hook, called directly by the plain loop.
    void Frame(float dt) { OnFrame(dt); }

  protected:
    void OnFrame(float) override { ++count; }
};
} // namespace bench

namespace {

using namespace platform;
using bench::Counter;

class NullLog : public Log {
  public:
    void Info(std::string_view) override {}
    void Error(std::string_view) override {}
};

const Registration<Counter> counterRegistration{"BenchCounter",
                                                [](auto& t) { t.Field("count", &Counter::count); }};

constexpr float kFrame = 1.0f / 60.0f;

struct TickScene {
    NullLog log;
    Engine engine{Engine::Options{}, log};
    std::vector<Counter*> counters;

    explicit TickScene(int n) {
        for (int i = 0; i < n; ++i) {
            counters.push_back(&engine.Root().CreateChild(std::to_string(i)).Add<Counter>());
        }
        engine.Tick(kFrame); // runs the queued starts
    }
};

void BM_EngineTick(benchmark::State& state) {
    TickScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.engine.Tick(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineTick)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000);

// The baseline: the same components' frame hook called from a vector of pointers.
void BM_PlainLoop(benchmark::State& state) {
    TickScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (Counter* c : scene.counters) {
            c->Frame(kFrame);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(scene.counters.front()->count);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainLoop)->Arg(100)->Arg(1000)->Arg(10000);

// The same loop with the hook called through the vtable, as the engine (which cannot know the types)
// must; the compiler would otherwise inline this one known hook.
__attribute__((noinline, optimize("no-devirtualize", "no-devirtualize-speculatively"))) void
CallThroughVtable(const std::vector<Counter*>& counters) {
    for (Counter* c : counters) {
        c->Frame(kFrame);
    }
}

void BM_PlainVirtualLoop(benchmark::State& state) {
    TickScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CallThroughVtable(scene.counters);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(100)->Arg(1000)->Arg(10000);

// For scale: the counters alone in a vector of ints (no objects, no calls).
void BM_PlainCounters(benchmark::State& state) {
    std::vector<int> counts(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        for (int& c : counts) {
            ++c;
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counts.front());
}
BENCHMARK(BM_PlainCounters)->Arg(100)->Arg(1000)->Arg(10000);

// Three lanes 45 units apart, cars 10 x 10 spread along x, every eighth a 50-long truck touching its
// neighbours in the lane.
void BM_PhysicsStep(benchmark::State& state) {
    NullLog log;
    Engine engine{Engine::Options{}, log};
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        Node& car = engine.Root().CreateChild("Car");
        car.localPosition = {static_cast<float>(i / 3) * 24.0f, static_cast<float>(i % 3 - 1) * 45.0f, 0};
        car.Add<Collider>().size = i % 8 == 0 ? Vec2{50, 10} : Vec2{10, 10};
    }
    engine.Tick(0.02f);
    for (auto _ : state) {
        engine.physics.Step();
    }
    state.counters["contacts"] = static_cast<double>(engine.physics.Contacts().size());
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A 20-node template (a body, four parts of four pieces each, minus one) with a counter on every node
// and colliders on the parts, copied into the running scene.
void BM_Instantiate(benchmark::State& state) {
    NullLog log;
    Engine engine{Engine::Options{}, log};
    Node tmpl("Vehicle");
    tmpl.Add<Counter>();
    int nodes = 1;
    for (int p = 0; p < 4; ++p) {
        Node& part = tmpl.CreateChild("Part" + std::to_string(p));
        part.Add<Counter>();
        part.Add<Collider>();
        ++nodes;
        for (int k = 0; k < 4 && nodes < 20; ++k, ++nodes) {
            part.CreateChild("Piece" + std::to_string(k)).Add<Counter>();
        }
    }
    for (auto _ : state) {
        Node& copy = Instantiate(tmpl, engine.Root());
        state.PauseTiming();
        copy.Remove();
        engine.Tick(kFrame);
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_Instantiate)->Unit(benchmark::kMicrosecond);

// A 500-node scene: 50 groups of a parent and 9 children, each with a counter, half with colliders.
std::string BigScene() {
    nlohmann::json nodes = nlohmann::json::array();
    for (int g = 0; g < 50; ++g) {
        nlohmann::json children = nlohmann::json::array();
        for (int c = 0; c < 9; ++c) {
            nlohmann::json components = {{{"type", "BenchCounter"}, {"count", 1}}};
            if (c % 2 != 0) {
                components.push_back({{"type", "Collider"}, {"size", {4, 4}}, {"offset", {0, 1}}});
            }
            children.push_back({{"name", "Item" + std::to_string(c)},
                                {"position", {1, 2, 3}},
                                {"scale", {2, 2}},
                                {"components", components}});
        }
        nodes.push_back({{"name", "Group" + std::to_string(g)},
                         {"position", {g * 10, 0}},
                         {"components", {{{"type", "BenchCounter"}}}},
                         {"children", children}});
    }
    return nlohmann::json{{"nodes", nodes}}.dump(2);
}

struct SceneFolder {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmora-core-bench";
    SceneFolder() {
        std::filesystem::create_directories(dir / "Scenes");
        std::ofstream(dir / "Scenes/Big.json") << BigScene();
    }
    ~SceneFolder() { std::filesystem::remove_all(dir); }
};

// Parse, build and start: the whole load from the file's text.
void BM_LoadSceneFromText(benchmark::State& state) {
    SceneFolder folder;
    NullLog log;
    Engine engine{Engine::Options{folder.dir}, log};
    const std::string text = BigScene();
    for (auto _ : state) {
        nlohmann::json json = nlohmann::json::parse(text);
        SceneLoader loader(engine.resources);
        engine.StartScene(loader.LoadScene(json, "Big.json"), "Big");
    }
    state.counters["nodes"] = 500;
}
BENCHMARK(BM_LoadSceneFromText)->Unit(benchmark::kMicrosecond);

// LoadSceneNow as a game does it (the parsed JSON is cached after the first load).
void BM_LoadSceneNow(benchmark::State& state) {
    SceneFolder folder;
    NullLog log;
    Engine engine{Engine::Options{folder.dir}, log};
    for (auto _ : state) {
        engine.LoadSceneNow("Big");
    }
    state.counters["nodes"] = 500;
}
BENCHMARK(BM_LoadSceneNow)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
