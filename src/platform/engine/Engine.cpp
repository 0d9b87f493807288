#include "platform/engine/Engine.h"

#include "platform/scene/Component.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/HttpClient.h"
#include "platform/services/PreferenceStore.h"

#include <algorithm>

namespace platform {

namespace {
Engine* current = nullptr;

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
        fn(node.Components()[i].get());
    }
}

const Node& TopOf(const Node& node) {
    const Node* top = &node;
    while (top->Parent() != nullptr) {
        top = top->Parent();
    }
    return *top;
}
} // namespace

Engine::Engine(Options options, Log& engineLog)
    : log(engineLog), resources(options.resources), random(options.seed), options_(std::move(options)) {
    current = this;
    scheduler.onMissingOperation = [this](Component& c, const std::string& op) {
        log.Error("Delayed call of unknown operation " + op + " on " + c.GetNode().Path());
    };
    scheduler.onDataError = [this](const DataError& error) { ReportDataError(error); };
    StartScene(std::make_unique<Node>(""), "");
    overlay_ = std::make_unique<Node>("");
    overlay_->Attach(this);
    ActivationChanged(*overlay_);
}

Engine::~Engine() {
    scheduler.Clear();
    physics.Clear();
    root_.reset();
    overlay_.reset();
    if (current == this) {
        current = nullptr;
    }
}

Engine* Engine::Current() {
    return current;
}

void Engine::LoadScene(std::string name) {
    pendingScene_ = std::move(name);
}

void Engine::LoadSceneNow(const std::string& name) {
    if (inTick_) {
        LoadScene(name);
        return;
    }
    std::string path = "Scenes/" + name;
    const nlohmann::json& json = resources.Json(path);
    SceneLoader loader(resources);
    std::unique_ptr<Node> root = loader.LoadScene(json, resources.FileOf(path).string());
    if (services.prefs != nullptr) {
        services.prefs->Checkpoint(); // WAL checkpoints belong here, off the per-write path
    }
    StartScene(std::move(root), name);
}

void Engine::StartScene(std::unique_ptr<Node> root, std::string name) {
    DestroyScene();
    root_ = std::move(root);
    sceneName_ = std::move(name);
    root_->Attach(this);
    StructureChanged();
    std::vector<Node*> becameActive;
    std::vector<Node*> becameInactive;
    root_->UpdateActiveInHierarchy(becameActive, becameInactive);
    ActivateNodes(becameActive);
    for (auto& fn : onSceneLoaded) {
        fn(sceneName_);
    }
}

void Engine::DestroyScene() {
    if (!root_) {
        return;
    }
    std::vector<Component*> all;
    CollectComponents(*root_, all);
    for (Component* c : all) {
        if (c->created_ && c->IsLive()) {
            c->OnDisable(); // colliders leave the physics world here
        }
    }
    // The overlay outlives the scene: drop only what belongs to the scene.
    for (Component* c : all) {
        scheduler.Forget(*c);
    }
    std::erase_if(startQueue_, [&](Component* c) { return &TopOf(c->GetNode()) == root_.get(); });
    std::erase_if(removals_, [&](Node* n) { return &TopOf(*n) == root_.get(); });
    snapshot_.reset();
    snapshotDirty_ = true;
    walksDirty_ = true;
    root_.reset();
}

std::shared_ptr<const std::vector<Component*>> Engine::Snapshot() {
    RefreshSnapshot();
    return snapshot_;
}

void Engine::RefreshSnapshot() {
    if (snapshotDirty_ || !snapshot_) {
        auto fresh = std::make_shared<std::vector<Component*>>();
        fresh->reserve(snapshot_ ? snapshot_->size() : 64);
        CollectComponents(*root_, *fresh);
        if (overlay_) {
            CollectComponents(*overlay_, *fresh);
        }
        snapshot_ = std::move(fresh);
        snapshotDirty_ = false;
        walksDirty_ = true;
    }
}

const Engine::Walks& Engine::CurrentWalks() {
    RefreshSnapshot();
    if (walksDirty_) {
        walks_.physicsStep.clear();
        walks_.frame.clear();
        walks_.animate.clear();
        for (Component* c : *snapshot_) {
            const uint8_t lacks = c->Lacks();
            if (!(lacks & Component::kLacksPhysicsStep)) {
                walks_.physicsStep.push_back(c);
            }
            if (!(lacks & Component::kLacksFrame)) {
                walks_.frame.push_back(c);
            }
            if (!(lacks & Component::kLacksAnimate)) {
                walks_.animate.push_back(c);
            }
        }
        walksDirty_ = false;
    }
    return walks_;
}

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
            if (!c->created_ && n->ActiveInHierarchy()) {
                c->created_ = true;
                c->OnCreate();
            }
        });
    }
    for (Node* n : nodes) {
        ForComponentsOf(*n, [this, n](Component* c) {
            if (c->enabled_ && c->created_ && n->ActiveInHierarchy()) {
                EnableComponent(*c);
            }
        });
    }
}

void Engine::DeactivateNodes(const std::vector<Node*>& nodes) {
    for (Node* n : nodes) {
        ForComponentsOf(*n, [this](Component* c) {
            if (c->enabled_ && c->created_) {
                DisableComponent(*c);
            }
        });
    }
}

void Engine::EnableComponent(Component& c) {
    c.OnEnable();
    if (!c.started_) {
        QueueStart(c);
    }
}

void Engine::DisableComponent(Component& c) {
    c.OnDisable();
    scheduler.StopRoutines(c);
}

void Engine::QueueStart(Component& c) {
    if (!c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
}

void Engine::NodeRemoved(Node& node) {
    std::vector<Node*> subtree;
    std::vector<Node*> stack{&node};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        n->removed_ = true;
        subtree.push_back(n);
        for (size_t i = 0; i < n->ChildCount(); ++i) {
            stack.push_back(n->Child(i));
        }
    }
    ActivationChanged(node);
    for (Node* n : subtree) {
        for (const auto& c : n->Components()) {
            scheduler.Forget(*c);
            if (c->startQueued_) {
                std::erase(startQueue_, c.get());
                c->startQueued_ = false;
            }
        }
    }
    removals_.push_back(&node);
    StructureChanged();
}

void Engine::FlushRemovals() {
    if (removals_.empty()) {
        return;
    }
    std::vector<Node*> pending;
    pending.swap(removals_);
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
    queue.swap(startQueue_);
    for (Component* c : queue) {
        c->startQueued_ = false;
        // A component deactivated before its start gets it when next enabled.
        if (!c->started_ && c->IsLive()) {
            c->started_ = true;
            c->OnStart();
        }
    }
}

void Engine::Tick(float dt) {
    struct InTick {
        bool& flag;
        explicit InTick(bool& f) : flag(f) { flag = true; }
        ~InTick() { flag = false; }
    };
    ++tick_;
    std::optional<InTick> inTick(std::in_place, inTick_);
    frameTime_ = dt;
    time_ += dt;
    scheduler.SetClock(time_, tick_);

    RunQueuedStarts();
    for (auto& fn : inputHandlers) {
        fn();
    }

    const float step = options_.fixedStep;
    physicsAccumulator_ += dt;
    int steps = 0;
    while (physicsAccumulator_ + 1e-9 >= step && steps < options_.maxPhysicsSteps) {
        const Walks& walks = CurrentWalks();
        bool lacking = false;
        for (Component* c : walks.physicsStep) {
            if (c->started_ && c->IsLive()) {
                c->OnPhysicsStep(step);
                lacking |= (c->lacks_ & Component::kLacksPhysicsStep) != 0;
            }
        }
        walksDirty_ |= lacking;
        physics.Step();
        physicsAccumulator_ -= step;
        ++steps;
    }
    if (physicsAccumulator_ >= step) {
        physicsAccumulator_ = 0.0; // too far behind: drop the backlog rather than spiral
    }

    {
        const Walks& walks = CurrentWalks();
        bool lacking = false;
        for (Component* c : walks.frame) {
            if (c->started_ && c->IsLive()) {
                c->OnFrame(dt);
                lacking |= (c->lacks_ & Component::kLacksFrame) != 0;
            }
        }
        walksDirty_ |= lacking;
    }

    if (services.http != nullptr) {
        services.http->Poll();
    }
    for (auto& fn : beforeRoutines) {
        fn();
    }
    scheduler.Resume();

    {
        const Walks& walks = CurrentWalks();
        bool lacking = false;
        for (Component* c : walks.animate) {
            if (c->IsLive()) {
                c->OnAnimate(dt);
                lacking |= (c->lacks_ & Component::kLacksAnimate) != 0;
            }
        }
        walksDirty_ |= lacking;
    }

    FlushRemovals();
    inTick.reset();
    if (pendingScene_) {
        std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        LoadSceneNow(name);
    }
}

void Engine::ReportDataError(const DataError& error) {
    if (dataError_.empty()) {
        dataError_ = error.what();
    }
    Quit(2);
}

void Engine::RunQuitHooks() {
    if (quitHooksRan_) {
        return;
    }
    quitHooksRan_ = true;
    auto snapshot = Snapshot();
    for (Component* c : *snapshot) {
        if (c->created_ && c->IsLive()) {
            c->OnQuit();
        }
    }
    if (services.prefs != nullptr) {
        services.prefs->Flush(); // values a failing store kept in memory, including the quit hooks' own
    }
}

} // namespace platform
