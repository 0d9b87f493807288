/*
 * Implements the scene tree: each node owns its children and components, and points back to its
 * parent without owning it. World position and scale are computed on demand by walking up the
 * parents, so nothing needs refreshing after a move. Changes to structure or activation are
 * reported to the engine when the node has one; a detached tree just stores them.
 * UpdateActiveInHierarchy then turns the stored flags into effective ones and lists the nodes that
 * changed.
 */
#include "platform/scene/Node.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

#include <algorithm>

namespace platform {

Node::Node(std::string nodeName) : name(std::move(nodeName)) {}

// Defined here because destroying the components needs the full Component type, which Node.h only
// declares. Components are the last member, so they go before the children.
Node::~Node() = default;

void Node::SetActive(bool active) {
    if (activeSelf == active) {
        return;
    }
    activeSelf = active;
    if (engine != nullptr) {
        engine->ActivationChanged(*this);
    }
}

Node* Node::Child(size_t index) const {
    return index < children.size() ? children[index].get() : nullptr;
}

Node* Node::Child(std::string_view childName) const {
    for (const auto& c : children) {
        if (c->name == childName) {
            return c.get();
        }
    }
    return nullptr;
}

// For "Vehicle/Body" the first round finds Vehicle and leaves "Body"; the second finds no slash,
// takes the whole rest and empties the path. A missing name makes current null and ends the loop.
// Among children of equal name the first one wins.
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current != nullptr) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        current = current->Child(part);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Node*>(current);
}

std::string Node::Path() const {
    if (parent == nullptr) {
        return name;
    }
    std::string parentPath = parent->Path();
    // An unnamed parent at the top adds no leading slash.
    return parentPath.empty() ? name : parentPath + "/" + name;
}

int Node::SiblingIndex() const {
    if (parent == nullptr) {
        return 0;
    }
    const auto& siblings = parent->children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (parent == nullptr) {
        return;
    }
    auto& siblings = parent->children;
    int current = SiblingIndex();
    // The list holds at least this node, so the upper bound is never below 0. With three siblings,
    // -1 becomes 0 and 99 becomes 2.
    int target = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (current == target) {
        return;
    }
    auto self = std::move(siblings[static_cast<size_t>(current)]);
    // The target is the final index, counted after the erase: moving A to 2 in A B C D gives B C
    // D, then B C A D.
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + target, std::move(self));
    if (engine != nullptr) {
        engine->StructureChanged();
    }
}

Node& Node::AddChild(std::unique_ptr<Node> child) {
    Node& added = *child;
    added.parent = this;
    children.push_back(std::move(child));
    if (engine != nullptr) {
        // The whole subtree needs its engine pointer before activation is worked out, since
        // UpdateActiveInHierarchy treats a node without an engine as inactive.
        added.Attach(engine);
        engine->StructureChanged();
        engine->ActivationChanged(added);
    }
    return added;
}

Node& Node::CreateChild(std::string childName) {
    return AddChild(std::make_unique<Node>(std::move(childName)));
}

std::unique_ptr<Node> Node::ReleaseChild(Node& child) {
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (it->get() == &child) {
            // Ownership is taken out first; erasing the entry while it still held the node would
            // destroy it.
            auto released = std::move(*it);
            children.erase(it);
            released->parent = nullptr;
            if (engine != nullptr) {
                engine->StructureChanged();
            }
            return released;
        }
    }
    return nullptr;
}

Vec3 Node::WorldPosition() const {
    if (parent == nullptr) {
        return {localPosition.x + screenOffset.x, localPosition.y + screenOffset.y, localPosition.z};
    }
    Vec3 p = parent->WorldPosition();
    Vec2 s = parent->WorldScale();
    // With the parent at x 10 and scale 2, local x 3 and offset 1 give 10 + 3 * 2 + 1 = 17. Depth
    // is added unscaled.
    return {p.x + localPosition.x * s.x + screenOffset.x, p.y + localPosition.y * s.y + screenOffset.y,
            p.z + localPosition.z};
}

void Node::SetWorldPosition(Vec3 position) {
    position.x -= screenOffset.x;
    position.y -= screenOffset.y;
    if (parent == nullptr) {
        localPosition = position;
        return;
    }
    Vec3 p = parent->WorldPosition();
    Vec2 s = parent->WorldScale();
    // Inverts WorldPosition: 17 less offset 1 and parent 10 is 6, divided by scale 2 gives 3. On
    // an axis with zero scale no local value can reach the target, so 0 is stored.
    localPosition = {s.x != 0.0f ? (position.x - p.x) / s.x : 0.0f,
                     s.y != 0.0f ? (position.y - p.y) / s.y : 0.0f, position.z - p.z};
}

Vec2 Node::WorldScale() const {
    if (parent == nullptr) {
        return localScale;
    }
    Vec2 s = parent->WorldScale();
    return {s.x * localScale.x, s.y * localScale.y};
}

Component& Node::AddComponent(std::unique_ptr<Component> component) {
    Component& added = *component;
    added.node = this;
    added.nodeActive = activeInHierarchy;
    if (added.type == nullptr) {
        added.type = TypeRegistry::Instance().Find(std::type_index(typeid(added)));
    }
    components.push_back(std::move(component));
    if (engine != nullptr) {
        engine->StructureChanged();
        if (activeInHierarchy) {
            added.created = true;
            added.OnCreate();
            // Tested again after OnCreate, which may have disabled the component or deactivated
            // its node.
            if (added.enabled && activeInHierarchy) {
                engine->EnableComponent(added);
            }
        }
    }
    return added;
}

void Node::Remove() {
    if (removed || engine == nullptr) {
        return;
    }
    engine->NodeRemoved(*this);
}

void Node::Attach(Engine* owner) {
    engine = owner;
    for (auto& c : children) {
        c->Attach(owner);
    }
}

// Works from the top down: a node's own flag is settled before its children read it, so the
// starting node's parent must already be up to date. A child switched off by itself stays inactive
// when its parent changes and enters neither list.
void Node::UpdateActiveInHierarchy(std::vector<Node*>& becameActive, std::vector<Node*>& becameInactive) {
    bool parentActive = parent == nullptr ? engine != nullptr : parent->activeInHierarchy;
    bool now = activeSelf && parentActive && !removed && engine != nullptr;
    if (now != activeInHierarchy) {
        activeInHierarchy = now;
        for (auto& c : components) {
            c->nodeActive = now;
        }
        (now ? becameActive : becameInactive).push_back(this);
    }
    for (auto& c : children) {
        c->UpdateActiveInHierarchy(becameActive, becameInactive);
    }
}

} // namespace platform
