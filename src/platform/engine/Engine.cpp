/*
 * Runs the game's frame: it holds the scene tree and the overlay tree, calls their components'
 * hooks in a fixed order, and swaps scenes. Tree changes report here through ActivationChanged,
 * NodeRemoved and StructureChanged, which call hooks at once but leave list rebuilding and node
 * destruction for later. Two dirty flags drive that: one for the flat component snapshot, one for
 * the per-hook lists cut from it. Inside Tick, a removed node stays allocated until FlushRemovals
 * and a LoadScene request waits until after it, so the raw pointers in lists and queues stay
 * usable during the walks.
 */
#include "platform/engine/Engine.h"

#include "platform/audio/AudioDevice.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/HttpClient.h"
#include "platform/services/PreferenceStore.h"

#include <algorithm>

namespace platform {

namespace {
Engine* current = nullptr;

// Takes inactive nodes too and filters nothing, so whoever walks the result must check each
// component's state.
void CollectComponents(const Node& node, std::vector<Component*>& out) {
    for (const auto& c : node.Components()) {
        out.push_back(c.get());
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        CollectComponents(*node.Child(i), out);
    }
}

// Calls `fn` on the components the node has now: components are only ever appended, so the first
// `count` are a snapshot that a hook adding components cannot disturb.
template <class Fn> void ForComponentsOf(const Node& node, Fn fn) {
    const size_t count = node.Components().size();
    for (size_t i = 0; i < count; ++i) {
        // Looked up by index each time, because an append may move the storage and would break an
        // iterator.
        fn(node.Components()[i].get());
    }
}

// The scene and the overlay each have their own parentless top node, so comparing tops tells which
// tree a node belongs to.
const Node& TopOf(const Node& node) {
    const Node* top = &node;
    while (top->Parent() != nullptr) {
        top = top->Parent();
    }
    return *top;
}
} // namespace

// Members initialise in declaration order and `options` is declared after the others, so the
// parameter is still whole when the resources folder and seed are read. In the body the name
// `options` means the moved-from parameter, not the member.
Engine::Engine(Options options, Log& engineLog)
    : log(engineLog), resources(options.resources), texts(resources, engineLog), random(options.seed),
      options(std::move(options)) {
    current = this;
    scheduler.onMissingOperation = [this](Component& c, const std::string& op) {
        log.Error("Delayed call of unknown operation " + op + " on " + c.GetNode().Path());
    };
    scheduler.onDataError = [this](const DataError& error) { ReportDataError(error); };
    // An empty scene stands in until the first load, so `root` can be used without a null check.
    // The overlay does not exist yet at this point, which is why RefreshSnapshot tests for it.
    StartScene(std::make_unique<Node>(""), "");
    overlay = std::make_unique<Node>("");
    overlay->Attach(this);
    ActivationChanged(*overlay);
}

// Scheduled work and physics are cleared while the components still exist, then the trees go.
// `current` is reset only if it still points here, so an engine constructed later keeps its
// registration.
Engine::~Engine() {
    scheduler.Clear();
    physics.Clear();
    root.reset();
    overlay.reset();
    if (current == this) {
        current = nullptr;
    }
}

Engine* Engine::Current() {
    return current;
}

void Engine::LoadScene(std::string name) {
    // A second request before the load happens replaces the first.
    pendingScene = std::move(name);
}

void Engine::LoadSceneNow(const std::string& name) {
    if (inTick) {
        LoadScene(name);
        return;
    }
    std::string path = "Scenes/" + name;
    const nlohmann::json& json = resources.Json(path);
    SceneLoader loader(resources);
    // The new tree is complete before StartScene touches the old one, so an exception while
    // reading or building leaves the running scene in place.
    std::unique_ptr<Node> loaded = loader.LoadScene(json, resources.FileOf(path).string());
    if (services.prefs != nullptr) {
        services.prefs->Checkpoint(); // WAL checkpoints belong here, off the per-write path
    }
    StartScene(std::move(loaded), name);
}

void Engine::StartScene(std::unique_ptr<Node> sceneRoot, std::string name) {
    DestroyScene();
    root = std::move(sceneRoot);
    sceneName = std::move(name);
    root->Attach(this);
    StructureChanged();
    std::vector<Node*> becameActive;
    std::vector<Node*> becameInactive;
    root->UpdateActiveInHierarchy(becameActive, becameInactive);
    ActivateNodes(becameActive);
    for (auto& fn : onSceneLoaded) {
        fn(sceneName);
    }
}

void Engine::DestroyScene() {
    if (!root) {
        return;
    }
    // Two passes over one list: all OnDisable hooks run first, then the scheduler forgets each
    // component, so work scheduled by a late OnDisable is dropped as well.
    std::vector<Component*> all;
    CollectComponents(*root, all);
    for (Component* c : all) {
        if (c->created && c->IsLive()) {
            c->OnDisable(); // colliders leave the physics world here
        }
    }
    // The overlay outlives the scene: drop only what belongs to the scene.
    for (Component* c : all) {
        scheduler.Forget(*c);
    }
    // Must come before the root is destroyed, since TopOf climbs through the nodes. Overlay
    // entries stay queued.
    std::erase_if(startQueue, [&](Component* c) { return &TopOf(c->GetNode()) == root.get(); });
    std::erase_if(removals, [&](Node* n) { return &TopOf(*n) == root.get(); });
    snapshot.reset();
    snapshotDirty = true;
    walksDirty = true;
    root.reset();
}

std::shared_ptr<const std::vector<Component*>> Engine::Snapshot() {
    RefreshSnapshot();
    return snapshot;
}

void Engine::RefreshSnapshot() {
    if (snapshotDirty || !snapshot) {
        // A new vector rather than a refill of the old one: callers holding the earlier shared
        // pointer go on walking an unchanged list.
        auto fresh = std::make_shared<std::vector<Component*>>();
        fresh->reserve(snapshot ? snapshot->size() : 64);
        CollectComponents(*root, *fresh);
        if (overlay) {
            CollectComponents(*overlay, *fresh);
        }
        snapshot = std::move(fresh);
        snapshotDirty = false;
        walksDirty = true;
    }
}

const Engine::Walks& Engine::CurrentWalks() {
    RefreshSnapshot();
    if (walksDirty) {
        walks.physicsStep.clear();
        walks.frame.clear();
        walks.animate.clear();
        for (Component* c : *snapshot) {
            const uint8_t lacks = c->Lacks();
            if (!(lacks & Component::kLacksPhysicsStep)) {
                walks.physicsStep.push_back(c);
            }
            if (!(lacks & Component::kLacksFrame)) {
                walks.frame.push_back(c);
            }
            if (!(lacks & Component::kLacksAnimate)) {
                walks.animate.push_back(c);
            }
        }
        walksDirty = false;
    }
    return walks;
}

// Both lists are complete before any hook runs, and the disable hooks of the whole batch come
// before its create and enable hooks.
void Engine::ActivationChanged(Node& node) {
    std::vector<Node*> becameActive;
    std::vector<Node*> becameInactive;
    node.UpdateActiveInHierarchy(becameActive, becameInactive);
    DeactivateNodes(becameInactive);
    ActivateNodes(becameActive);
}

void Engine::ActivateNodes(const std::vector<Node*>& nodes) {
    // Every creation hook of the batch runs before any enable hook.
    for (Node* n : nodes) {
        ForComponentsOf(*n, [n](Component* c) {
            // Activity is tested again for each component, as an earlier hook in the batch may
            // have switched the node off. A disabled component still gets OnCreate; only OnEnable
            // depends on `enabled`.
            if (!c->created && n->ActiveInHierarchy()) {
                // Set before the call, so a nested activation from inside OnCreate cannot create
                // the component twice.
                c->created = true;
                c->OnCreate();
            }
        });
    }
    for (Node* n : nodes) {
        ForComponentsOf(*n, [this, n](Component* c) {
            if (c->enabled && c->created && n->ActiveInHierarchy()) {
                EnableComponent(*c);
            }
        });
    }
}

void Engine::DeactivateNodes(const std::vector<Node*>& nodes) {
    for (Node* n : nodes) {
        ForComponentsOf(*n, [this](Component* c) {
            if (c->enabled && c->created) {
                DisableComponent(*c);
            }
        });
    }
}

void Engine::EnableComponent(Component& c) {
    c.OnEnable();
    if (!c.started) {
        // A component that has already started gets no second OnStart when it is enabled again.
        QueueStart(c);
    }
}

void Engine::DisableComponent(Component& c) {
    c.OnDisable();
    scheduler.StopRoutines(c);
}

void Engine::QueueStart(Component& c) {
    if (!c.startQueued) {
        c.startQueued = true;
        startQueue.push_back(&c);
    }
}

void Engine::NodeRemoved(Node& node) {
    std::vector<Node*> subtree;
    std::vector<Node*> stack{&node};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        // The whole subtree is marked before ActivationChanged runs hooks, and FlushRemovals
        // relies on this: looking at the direct parent is enough to find a removed ancestor.
        n->removed = true;
        subtree.push_back(n);
        for (size_t i = 0; i < n->ChildCount(); ++i) {
            stack.push_back(n->Child(i));
        }
    }
    ActivationChanged(node);
    for (Node* n : subtree) {
        for (const auto& c : n->Components()) {
            // Comes after the disable hooks, so routines or starts they queued are dropped too.
            scheduler.Forget(*c);
            if (c->startQueued) {
                std::erase(startQueue, c.get());
                c->startQueued = false;
            }
        }
    }
    removals.push_back(&node);
    StructureChanged();
}

// Choosing the tops and releasing them are separate passes because a release destroys the subtree.
// With A and its child B both removed, B is skipped while A is still readable, then A's release
// takes B along.
void Engine::FlushRemovals() {
    if (removals.empty()) {
        return;
    }
    std::vector<Node*> pending;
    pending.swap(removals);
    // A node whose ancestor is removed too goes with that ancestor.
    std::vector<Node*> tops;
    for (Node* n : pending) {
        if (n->Parent() == nullptr || !n->Parent()->IsRemoved()) {
            tops.push_back(n);
        }
    }
    for (Node* n : tops) {
        if (n->Parent() != nullptr) {
            n->Parent()->ReleaseChild(*n).reset();
        }
    }
    StructureChanged();
}

void Engine::RunQueuedStarts() {
    std::vector<Component*> queue;
    // The swap leaves an empty queue, so a component enabled by one of these OnStart calls starts
    // in the next tick.
    queue.swap(startQueue);
    for (Component* c : queue) {
        c->startQueued = false;
        // A component deactivated before its start gets it when next enabled.
        if (!c->started && c->IsLive()) {
            c->started = true;
            c->OnStart();
        }
    }
}

void Engine::Tick(float dt) {
    struct InTick {
        bool& flag;
        explicit InTick(bool& target) : flag(target) { flag = true; }
        ~InTick() { flag = false; }
    };
    ++tick;
    // Optional so that it can be ended early, before the scene load below; if a hook throws, its
    // destructor still clears the flag.
    std::optional<InTick> tickGuard(std::in_place, inTick);
    frameTime = dt;
    time += dt;
    // Set before any hook runs, so whatever the hooks schedule is timed from this tick.
    scheduler.SetClock(time, tick);

    RunQueuedStarts();
    for (auto& fn : inputHandlers) {
        fn();
    }

    const float step = options.fixedStep;
    physicsAccumulator += dt;
    int steps = 0;
    // The small tolerance lets a sum that rounding left just short of a step count as one. With a
    // 0.02 step, dt 0.05 gives two steps and carries 0.01 over; dt 0.2 gives five steps, and the
    // 0.1 left is dropped below.
    while (physicsAccumulator + 1e-9 >= step && steps < options.maxPhysicsSteps) {
        const Walks& visit = CurrentWalks();
        bool lacking = false;
        for (Component* c : visit.physicsStep) {
            if (c->started && c->IsLive()) {
                c->OnPhysicsStep(step);
                lacking |= (c->lacks & Component::kLacksPhysicsStep) != 0;
            }
        }
        // The lacks bit is read after the call, so a component found to lack the hook is visited
        // once and left out when the lists are next rebuilt, not during this walk.
        walksDirty |= lacking;
        physics.Step();
        physicsAccumulator -= step;
        ++steps;
    }
    if (physicsAccumulator >= step) {
        physicsAccumulator = 0.0; // too far behind: drop the backlog rather than spiral
    }

    {
        const Walks& visit = CurrentWalks();
        bool lacking = false;
        for (Component* c : visit.frame) {
            if (c->started && c->IsLive()) {
                c->OnFrame(dt);
                lacking |= (c->lacks & Component::kLacksFrame) != 0;
            }
        }
        walksDirty |= lacking;
    }

    if (services.http != nullptr) {
        services.http->Poll();
    }
    for (auto& fn : beforeRoutines) {
        fn();
    }
    scheduler.Resume();

    {
        const Walks& visit = CurrentWalks();
        bool lacking = false;
        for (Component* c : visit.animate) {
            // Unlike the two walks above, `started` is not required: a component enabled during
            // this tick animates before its OnStart.
            if (c->IsLive()) {
                c->OnAnimate(dt);
                lacking |= (c->lacks & Component::kLacksAnimate) != 0;
            }
        }
        walksDirty |= lacking;
    }

    FlushRemovals();
    // The flag must be down here, or LoadSceneNow would only file the request again.
    tickGuard.reset();
    if (pendingScene) {
        std::string name = std::move(*pendingScene);
        // Cleared before loading, so a scene requested by a hook of the new scene is kept for the
        // next tick.
        pendingScene.reset();
        LoadSceneNow(name);
    }
}

void Engine::ExpectFile(const std::filesystem::path& file) {
    resources.Expect(file);
    if (services.audio != nullptr) {
        services.audio->Expect(file);
    }
}

void Engine::FileArrived(const std::filesystem::path& file) {
    resources.Arrived(file);
    if (services.audio != nullptr) {
        services.audio->Arrived(file);
    }
}

void Engine::ReportDataError(const DataError& error) {
    if (dataError.empty()) {
        dataError = error.what();
    }
    Quit(2);
}

void Engine::RunQuitHooks() {
    if (quitHooksRan) {
        return;
    }
    // Set before the hooks, so a call back into this method from OnQuit returns at once.
    quitHooksRan = true;
    auto components = Snapshot();
    for (Component* c : *components) {
        if (c->created && c->IsLive()) {
            c->OnQuit();
        }
    }
    if (services.prefs != nullptr) {
        services.prefs->Flush(); // values a failing store kept in memory, including the quit hooks' own
    }
}

} // namespace platform
