#pragma once

#include "platform/scene/Types.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Component;
class Engine;

// An object of the scene tree: name, tag, active flag, parent, ordered children (sibling index is the
// drawing order), local position and scale, and components.
//
// A node either lives in the running scene (it has an engine) or is detached: a template held by the
// resource cache, or a tree being built by the loader. Detached nodes never receive hooks.
class Node {
  public:
    explicit Node(std::string name = "");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string name;
    std::string tag;
    Vec3 localPosition;
    Vec2 localScale{1.0f, 1.0f};
    // A shift in world units that the layout adds to where the node would be (an Anchor keeps it at a
    // screen edge); animations and game code move localPosition and never see it.
    Vec2 screenOffset;

    // Activation. SetActive(true) on a node that thereby becomes active in the hierarchy runs, inside the
    // call, OnCreate (first time only) on every component of every node of its subtree that became
    // active (pre-order), then OnEnable on the enabled ones, and queues their OnStart (first time only)
    // for the start of the next tick. SetActive(false) runs OnDisable and stops their routines.
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);

    // Hierarchy.
    Node* Parent() const { return parent; }
    size_t ChildCount() const { return children.size(); }
    Node* Child(size_t index) const;
    Node* Child(std::string_view childName) const;
    // A path of child names separated by '/', relative to this node ("Vehicle/Body"); "" is this node.
    Node* Find(std::string_view path) const;
    // This node's path from the top of its tree ("Canvas/Main Menu/Play"), for messages.
    std::string Path() const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // Takes ownership and appends the child (activation hooks run if it becomes active in a scene).
    Node& AddChild(std::unique_ptr<Node> child);
    Node& CreateChild(std::string childName);
    // Detaches a child from this node and hands it back (no hooks run; for loaders and tools).
    std::unique_ptr<Node> ReleaseChild(Node& child);

    // Transform. World position composes parent positions scaled by parent scales (no rotation), plus
    // each node's screenOffset unscaled.
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 position);
    Vec2 WorldScale() const;

    // Components.
    template <class T> T* Get() const {
        for (const auto& c : components) {
            if (auto* typed = dynamic_cast<T*>(c.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetAll() const {
        std::vector<T*> found;
        for (const auto& c : components) {
            if (auto* typed = dynamic_cast<T*>(c.get())) {
                found.push_back(typed);
            }
        }
        return found;
    }
    // The first component of T on this node or any descendant (pre-order), including inactive ones.
    template <class T> T* GetInChildren() const {
        if (T* own = Get<T>()) {
            return own;
        }
        for (const auto& child : children) {
            if (T* found = child->GetInChildren<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T, class... Args> T& Add(Args&&... args) {
        return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component& AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // Removal is deferred to the end of the tick; the node's routines stop and its hooks cease at once.
    // Removing a detached node destroys nothing: its owner decides.
    void Remove();
    bool IsRemoved() const { return removed; }

    // The engine of the scene this node is in, or null when detached.
    Engine* GetEngine() const { return engine; }

  private:
    friend class Engine;
    friend class SceneLoader;

    void Attach(Engine* owner);
    void UpdateActiveInHierarchy(std::vector<Node*>& becameActive, std::vector<Node*>& becameInactive);
    void CollectActive(std::vector<Node*>& out);

    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool removed = false;
    Node* parent = nullptr;
    Engine* engine = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::unique_ptr<Component>> components;
};

} // namespace platform
