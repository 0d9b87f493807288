#include "platform/scene/Node.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

#include <algorithm>

namespace platform {

Node::Node(std::string nodeName) : name(std::move(nodeName)) {}

Node::~Node() = default;

void Node::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    if (engine_ != nullptr) {
        engine_->ActivationChanged(*this);
    }
}

Node* Node::Child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

Node* Node::Child(std::string_view childName) const {
    for (const auto& c : children_) {
        if (c->name == childName) {
            return c.get();
        }
    }
    return nullptr;
}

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
    if (parent_ == nullptr) {
        return name;
    }
    std::string up = parent_->Path();
    return up.empty() ? name : up + "/" + name;
}

int Node::SiblingIndex() const {
    if (parent_ == nullptr) {
        return 0;
    }
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (parent_ == nullptr) {
        return;
    }
    auto& siblings = parent_->children_;
    int current = SiblingIndex();
    int target = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (current == target) {
        return;
    }
    auto self = std::move(siblings[static_cast<size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + target, std::move(self));
    if (engine_ != nullptr) {
        engine_->StructureChanged();
    }
}

Node& Node::AddChild(std::unique_ptr<Node> child) {
    Node& added = *child;
    added.parent_ = this;
    children_.push_back(std::move(child));
    if (engine_ != nullptr) {
        added.Attach(engine_);
        engine_->StructureChanged();
        engine_->ActivationChanged(added);
    }
    return added;
}

Node& Node::CreateChild(std::string childName) {
    return AddChild(std::make_unique<Node>(std::move(childName)));
}

std::unique_ptr<Node> Node::ReleaseChild(Node& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == &child) {
            auto released = std::move(*it);
            children_.erase(it);
            released->parent_ = nullptr;
            if (engine_ != nullptr) {
                engine_->StructureChanged();
            }
            return released;
        }
    }
    return nullptr;
}

Vec3 Node::WorldPosition() const {
    if (parent_ == nullptr) {
        return localPosition;
    }
    Vec3 p = parent_->WorldPosition();
    Vec2 s = parent_->WorldScale();
    return {p.x + localPosition.x * s.x, p.y + localPosition.y * s.y, p.z + localPosition.z};
}

void Node::SetWorldPosition(Vec3 position) {
    if (parent_ == nullptr) {
        localPosition = position;
        return;
    }
    Vec3 p = parent_->WorldPosition();
    Vec2 s = parent_->WorldScale();
    localPosition = {s.x != 0.0f ? (position.x - p.x) / s.x : 0.0f,
                     s.y != 0.0f ? (position.y - p.y) / s.y : 0.0f, position.z - p.z};
}

Vec2 Node::WorldScale() const {
    if (parent_ == nullptr) {
        return localScale;
    }
    Vec2 s = parent_->WorldScale();
    return {s.x * localScale.x, s.y * localScale.y};
}

Component& Node::AddComponent(std::unique_ptr<Component> component) {
    Component& added = *component;
    added.node_ = this;
    added.nodeActive_ = activeInHierarchy_;
    if (added.type_ == nullptr) {
        added.type_ = TypeRegistry::Instance().Find(std::type_index(typeid(added)));
    }
    components_.push_back(std::move(component));
    if (engine_ != nullptr) {
        engine_->StructureChanged();
        if (activeInHierarchy_) {
            added.created_ = true;
            added.OnCreate();
            if (added.enabled_ && activeInHierarchy_) {
                engine_->EnableComponent(added);
            }
        }
    }
    return added;
}

void Node::Remove() {
    if (removed_ || engine_ == nullptr) {
        return;
    }
    engine_->NodeRemoved(*this);
}

void Node::Attach(Engine* engine) {
    engine_ = engine;
    for (auto& c : children_) {
        c->Attach(engine);
    }
}

void Node::UpdateActiveInHierarchy(std::vector<Node*>& becameActive, std::vector<Node*>& becameInactive) {
    bool parentActive = parent_ == nullptr ? engine_ != nullptr : parent_->activeInHierarchy_;
    bool now = activeSelf_ && parentActive && !removed_ && engine_ != nullptr;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        for (auto& c : components_) {
            c->nodeActive_ = now;
        }
        (now ? becameActive : becameInactive).push_back(this);
    }
    for (auto& c : children_) {
        c->UpdateActiveInHierarchy(becameActive, becameInactive);
    }
}

} // namespace platform
