#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class Engine;
class Node;
class Routine;
struct TypeInfo;

// Base of every behaviour attached to a node. The engine calls the hooks below; all default to nothing.
//
// Order contract (one tick is: input, queued OnStart calls, fixed physics steps with contacts, OnFrame,
// routines and delayed calls, animations, deferred removals and scene load, drawing):
//  1. A scene load builds the whole tree and resolves references, then calls OnCreate on every component
//     of every node active in the hierarchy, in tree pre-order (parent before children, siblings in
//     order), then OnEnable on the enabled ones in the same order, then queues their OnStart.
//  2. A node that becomes active later runs OnCreate (first time only) and OnEnable inside
//     SetActive(true) (and inside Instantiate or AddChild under an active parent), and queues OnStart
//     (first time only).
//  3. Queued OnStart calls run at the start of the next tick, in queue order, before any other hook of
//     that tick: every creation hook of a load runs before any first-activation hook, and a parent's
//     first activation runs before its children's.
//  4. A disabled component or a node inactive in the hierarchy gets no frame, physics, animation or
//     contact hooks, and its routines stop. Frame, physics and contact hooks start only after OnStart
//     has run.
//
// How often: OnCreate and OnStart once per component; OnEnable/OnDisable at every (de)activation;
// OnFrame once per tick; OnPhysicsStep once per fixed step of 0.02 s (zero or more per tick);
// OnContactBegin/End once per contact, OnContactStay every step the contact lasts; OnQuit once, when the
// application quits.
//
// Instantiate copies components as their registration says (TypeRegistry::Clone): the whole component
// with its copy constructor, or, for a type registered with CopyFieldsOnly because it holds runtime state,
// its registered fields on a new one. References to nodes and components inside the copied subtree are
// then redirected to the copies. No component writes a copy constructor of its own.
class Component {
  public:
    Component() = default;
    Component(const Component& other) : enabled(other.enabled) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // The node this component is on; it outlives the component (a node destroys its components first).
    Node& GetNode() const { return *node; }
    // The engine of the scene this component is in; only valid while the node is in a scene.
    Engine& GetEngine() const;
    bool InScene() const;

    bool IsEnabled() const { return enabled; }
    // Runs OnEnable/OnDisable when the node is active in the hierarchy (and OnStart is queued if due).
    void SetEnabled(bool on);
    // Enabled, node active in a scene and not removed: the component receives hooks.
    bool IsLive() const { return enabled && nodeActive; }

    // Timed sequences run on this component. Starting one runs it at once up to its first wait.
    void StartRoutine(Routine routine);
    // Ends every sequence of this component where it waits; their frames are destroyed, never resumed.
    void StopAllRoutines();
    // Calls the operation of this component named `operation` after `seconds` of game time. Not stopped
    // by StopAllRoutines nor by deactivation; dropped when the node is removed.
    void CallLater(float seconds, std::string_view operation);

    const TypeInfo* Type() const { return type; }

    // Sprites this component may put on images at run time besides those its node and fields name (picked
    // from the game's data, say): calls `show(image node, sprite resource path)` for each, so the desktop
    // backend can rasterise them before they are first drawn. Asked of inactive nodes and templates too.
    virtual void SpritesShown(const std::function<void(const Node&, const std::string&)>& /*show*/) const {}

  protected:
    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // The defaults of the per-step hooks (frame, physics step, animate) also note that the component's
    // type has none, so the engine's walks leave out every component of that type from then on (pooled
    // copies included); overrides never call them.
    virtual void OnFrame(float /*dt*/) { NoteLacking(kLacksFrame); }
    virtual void OnPhysicsStep(float /*dt*/) { NoteLacking(kLacksPhysicsStep); }
    virtual void OnContactBegin(Node& /*other*/) {}
    virtual void OnContactStay(Node& /*other*/) {}
    virtual void OnContactEnd(Node& /*other*/) {}
    virtual void OnQuit() {}
    // For engine components that animate properties after the routines of a tick (clips, particles).
    virtual void OnAnimate(float /*dt*/) { NoteLacking(kLacksAnimate); }

  private:
    friend class Engine;
    friend class Node;
    friend class TypeRegistry;
    friend class PhysicsWorld;

    Node* node = nullptr;
    const TypeInfo* type = nullptr;
    bool enabled = true;
    bool created = false;
    bool started = false;
    bool startQueued = false;
    // The node's ActiveInHierarchy() (false once removed), copied here whenever it changes so the
    // engine's walks over thousands of components read only the components.
    bool nodeActive = false;
    enum : uint8_t { kLacksFrame = 1, kLacksPhysicsStep = 2, kLacksAnimate = 4 };
    uint8_t lacks = 0; // per-step hooks whose default ran: this component's type has none of them
    void NoteLacking(uint8_t hook);
    // The hooks this component or, when registered, any component of its type turned out to lack.
    uint8_t Lacks() const;
};

} // namespace platform
