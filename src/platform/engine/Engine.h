#pragma once

#include "platform/engine/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/routine/Scheduler.h"
#include "platform/scene/Node.h"
#include "platform/scene/Resources.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/ui/TextTable.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Component;
class PreferenceStore;
class HttpClient;
class Reachability;
class LocalClock;
class CacheFolder;
class AddressOpener;
class Vibrator;
class AudioDevice;
class AdNetworks;
class ScreenKeyboard;
class DataError;

// Services the engine reaches; owned by the application (or a test), never null while a game runs
// except where noted.
struct Services {
    PreferenceStore* prefs = nullptr;
    HttpClient* http = nullptr;
    Reachability* reachability = nullptr;
    LocalClock* clock = nullptr;
    CacheFolder* cache = nullptr;
    AddressOpener* opener = nullptr;
    Vibrator* vibrator = nullptr;
    AudioDevice* audio = nullptr; // null: sound is silent
    AdNetworks* ads = nullptr;
    ScreenKeyboard* keyboard = nullptr; // null: keys type (desktop, headless)
    // Whether the player's pointer is a finger (a phone's browser): hints then speak of swipes and taps.
    // False on the desktop and headless, so scripted play reads the same everywhere.
    bool touchScreen = false;
    // The language the system asks for: a locale ("de_DE.UTF-8") or a code ("pt-BR"); TextTable::Match
    // finds the shipped language for it. Headless it is English unless --language says otherwise.
    std::string systemLanguage = "en";
    // The leaderboard service's address from the command line (--leaderboard); empty: the game's own.
    std::string leaderboardUrl;
};

// The engine context: the running scene, the clock, input, physics, routines, resources and services.
// One engine runs per process; components reach it through their node, and class-level game code
// through Engine::Current(). Tests construct it with fakes.
//
// One tick (Tick(dt)), after the backend has filled `input`:
//  1. queued OnStart calls, then `inputHandlers` (UI pointer events);
//  2. fixed physics steps (0.02 s each, accumulated from frame time, at most `maxPhysicsSteps` per tick):
//     OnPhysicsStep on every live component in tree order, then contact detection and dispatch;
//  3. OnFrame(dt) on every live component in tree order;
//  4. HTTP polling and `beforeRoutines` hooks, then routines and delayed calls, in start order;
//  5. OnAnimate(dt) (animation clips, particles);
//  6. deferred removals, then a requested scene load (the old scene is destroyed whole).
// The backend then draws and presents. Walks go over snapshots: hooks that add, remove or (de)activate
// nodes never break them.
class Engine {
  public:
    struct Options {
        std::filesystem::path resources; // the resources folder (resource paths are relative to it)
        uint64_t seed = 1;               // of `random`
        float fixedStep = 0.02f;         // seconds of game time per physics step
        int maxPhysicsSteps = 5;         // physics steps per tick at most; the rest of the time is dropped
    };

    Engine(Options options, Log& log);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (null before one exists, and again once it is destroyed).
    static Engine* Current();

    Log& log;
    Resources resources;
    TextTable texts; // the player-facing texts in the chosen language
    Random random;
    Input input;
    PhysicsWorld physics;
    Scheduler scheduler;
    Services services;
    // Hooks kept as long as the engine (whatever they capture must outlive it or be removed first).
    // Called in every tick after the queued OnStart calls and before physics: turns `input` into UI
    // pointer events.
    std::vector<std::function<void()>> inputHandlers;
    // Called in every tick just before routines resume (services that complete awaited work).
    std::vector<std::function<void()>> beforeRoutines;
    // Called once when a scene has been loaded and started (after its OnCreate/OnEnable passes).
    std::vector<std::function<void(const std::string&)>> onSceneLoaded;

    // Clock: game time in seconds since start, the last frame time, the fixed physics step.
    double Time() const { return time; }
    float FrameTime() const { return frameTime; }
    float FixedStep() const { return options.fixedStep; }
    uint64_t TickCount() const { return tick; }

    // Scenes. The root lives as long as the engine; the nodes below it until their removal takes effect
    // (the end of the tick) or the next scene load.
    Node& Root() { return *root; }
    // A tree that outlives scene loads, drawn and hit-tested above the scene (engine UI such as the ad
    // networks' stand-ins). Its components get the same hooks as the scene's.
    Node& Overlay() { return *overlay; }
    const std::string& ActiveSceneName() const { return sceneName; }
    // Loads "Scenes/<name>.json" at the end of the current tick.
    void LoadScene(std::string name);
    // Loads it now (start-up, tests). Throws DataError on bad data. Inside a tick it is deferred like
    // LoadScene, since the tick is still walking the old scene.
    void LoadSceneNow(const std::string& name);
    // Starts a tree built in code as the scene, exactly as a load would.
    void StartScene(std::unique_ptr<Node> sceneRoot, std::string name);
    bool SceneLoadPending() const { return pendingScene.has_value(); }

    void Tick(float dt);

    // Asks the application to quit after this tick; RunQuitHooks then calls OnQuit once (and flushes the
    // preference store). A non-zero
    // status (2: the game's data is unusable) is what the application exits with; the first one stays.
    void Quit(int status = 0) {
        quitRequested = true;
        if (exitStatus == 0) {
            exitStatus = status;
        }
    }
    bool QuitRequested() const { return quitRequested; }
    int ExitStatus() const { return exitStatus; }
    // Bad data met while the game runs, where no caller can take the error (a routine that meets a bad
    // clip or template, the configuration read at a scene load): the first one is kept and the game
    // quits with status 2 after this tick; the backend prints it on stderr as "file: /pointer: message".
    void ReportDataError(const DataError& error);

    // A file on its way (a web page downloads the music after the first frame), by its path in the
    // resources' file system: the resources and the audio device do without it, quietly, until
    // FileArrived; music asked for meanwhile starts then.
    void ExpectFile(const std::filesystem::path& file);
    void FileArrived(const std::filesystem::path& file);
    const std::string& DataErrorText() const { return dataError; }
    void RunQuitHooks();

    // Every component in tree order (pre-order, siblings in order), as of now; kept until the tree
    // changes, so walks over it are safe from hooks that change the tree.
    std::shared_ptr<const std::vector<Component*>> Snapshot();

  private:
    // The engine's bookkeeping of the tree, kept by Node and Component as they change.
    friend class Node;
    friend class Component;
    void StructureChanged() { snapshotDirty = true; }
    void ActivationChanged(Node& node);
    void NodeRemoved(Node& node);
    void QueueStart(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);

    // What the per-step walks visit: the snapshot without the components known to lack the hook.
    struct Walks {
        std::vector<Component*> physicsStep;
        std::vector<Component*> frame;
        std::vector<Component*> animate;
    };
    // Rebuilt only here, between walks, so a walk may hold on to its list while hooks change the tree.
    const Walks& CurrentWalks();
    void RefreshSnapshot();

    void DestroyScene();
    void ActivateNodes(const std::vector<Node*>& nodes);
    void DeactivateNodes(const std::vector<Node*>& nodes);
    void RunQueuedStarts();
    void FlushRemovals();

    Options options;
    std::unique_ptr<Node> root;
    std::unique_ptr<Node> overlay;
    std::string sceneName;
    std::optional<std::string> pendingScene;
    std::vector<Component*> startQueue;
    std::vector<Node*> removals;
    std::shared_ptr<std::vector<Component*>> snapshot;
    bool snapshotDirty = true;
    Walks walks;
    bool walksDirty = true; // the snapshot changed or a walk met a component lacking its hook
    double time = 0.0;
    float frameTime = 0.0f;
    double physicsAccumulator = 0.0;
    uint64_t tick = 0;
    bool inTick = false;
    bool quitRequested = false;
    bool quitHooksRan = false;
    int exitStatus = 0;
    std::string dataError;
};

} // namespace platform
