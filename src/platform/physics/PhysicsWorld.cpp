#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/Collider.h"
#include "platform/scene/Node.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

PhysicsWorld::~PhysicsWorld() {
    Clear();
}

void PhysicsWorld::Add(Collider& collider) {
    if (index_.contains(collider.Id())) {
        return;
    }
    index_.emplace(collider.Id(), colliders_.size());
    colliders_.push_back(&collider);
    collider.world_ = this;
}

void PhysicsWorld::Remove(Collider& collider) {
    auto it = index_.find(collider.Id());
    if (it == index_.end() || colliders_[it->second] != &collider) {
        return;
    }
    size_t at = it->second;
    index_.erase(it);
    if (at + 1 != colliders_.size()) {
        colliders_[at] = colliders_.back();
        index_[colliders_[at]->Id()] = at;
    }
    colliders_.pop_back();
    collider.world_ = nullptr;
    ++removals_;
    uint64_t id = collider.Id();
    std::erase_if(contacts_, [id](const Pair& p) { return p.first == id || p.second == id; });
}

void PhysicsWorld::Clear() {
    for (Collider* c : colliders_) {
        c->world_ = nullptr;
    }
    colliders_.clear();
    index_.clear();
    contacts_.clear();
    ++removals_;
}

Collider* PhysicsWorld::Find(uint64_t id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : colliders_[it->second];
}

bool PhysicsWorld::InContact(const Collider& a, const Collider& b) const {
    Pair p = std::minmax(a.Id(), b.Id());
    return std::binary_search(contacts_.begin(), contacts_.end(), p);
}

void PhysicsWorld::Step() {
    if (dispatching_) {
        return; // a contact hook cannot run a step inside the dispatch of one
    }
    Detect();
    Dispatch();
}

void PhysicsWorld::Detect() {
    entries_.clear();
    // Colliders of one lane or pool share a parent: its world transform is worked out once per step for
    // the last few parents met, with the very arithmetic of Node::WorldPosition and WorldScale.
    struct Parent {
        const Node* node = nullptr;
        Vec3 position;
        Vec2 scale;
    };
    std::array<Parent, 4> parents{};
    size_t nextParent = 0;
    for (Collider* c : colliders_) {
        // A collider takes part from the first step after its start, like the physics hooks.
        if (!c->started_) {
            continue;
        }
        const Node& node = c->GetNode();
        const Node* parent = node.Parent();
        Box b;
        if (parent == nullptr) {
            b = c->BoxAt(node.localPosition, node.localScale);
        } else {
            auto known = std::find_if(parents.begin(), parents.end(),
                                      [parent](const Parent& p) { return p.node == parent; });
            if (known == parents.end()) {
                known = parents.begin() + static_cast<std::ptrdiff_t>(nextParent);
                nextParent = (nextParent + 1) % parents.size();
                *known = {parent, parent->WorldPosition(), parent->WorldScale()};
            }
            const Vec3 p = known->position;
            const Vec2 s = known->scale;
            const Vec3 local = node.localPosition;
            b = c->BoxAt({p.x + local.x * s.x, p.y + local.y * s.y, p.z + local.z},
                         {s.x * node.localScale.x, s.y * node.localScale.y});
        }
        if (std::isnan(b.minX) || std::isnan(b.maxX) || std::isnan(b.minY) || std::isnan(b.maxY)) {
            continue; // a broken transform touches nothing (and would break the sort)
        }
        entries_.push_back({b, c->Id(), &c->GetNode()});
    }
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.box.minX < b.box.minX; });

    found_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& a = entries_[i];
        // Later entries start at or after a's left edge; once one starts past its right edge, all do.
        for (size_t j = i + 1; j < entries_.size() && entries_[j].box.minX < a.box.maxX; ++j) {
            const Entry& b = entries_[j];
            if (a.node != b.node && Overlaps(a.box, b.box)) {
                found_.push_back(std::minmax(a.id, b.id));
            }
        }
    }
    std::sort(found_.begin(), found_.end());

    // Merge the old and new sorted contact lists into events, in pair order.
    events_.clear();
    size_t o = 0;
    size_t n = 0;
    while (o < contacts_.size() || n < found_.size()) {
        if (n == found_.size() || (o < contacts_.size() && contacts_[o] < found_[n])) {
            events_.push_back({Kind::End, contacts_[o++]});
        } else if (o == contacts_.size() || found_[n] < contacts_[o]) {
            events_.push_back({Kind::Begin, found_[n++]});
        } else {
            events_.push_back({Kind::Stay, found_[n++]});
            ++o;
        }
    }
    contacts_.swap(found_);
}

void PhysicsWorld::Dispatch() {
    dispatching_ = true;
    for (const Event& e : events_) {
        if (Deliver(e.kind, e.pair.first, e.pair.second)) {
            Deliver(e.kind, e.pair.second, e.pair.first);
        }
    }
    dispatching_ = false;
}

bool PhysicsWorld::Deliver(Kind kind, uint64_t self, uint64_t other) {
    Collider* selfCollider = Find(self);
    Collider* otherCollider = Find(other);
    if (selfCollider == nullptr || otherCollider == nullptr) {
        return false;
    }
    Node& otherNode = otherCollider->GetNode();
    // Snapshot: a hook may add components to the node.
    targets_.clear();
    for (const auto& c : selfCollider->GetNode().Components()) {
        targets_.push_back(c.get());
    }
    uint64_t removalsSeen = removals_;
    for (size_t i = 0; i < targets_.size(); ++i) {
        // Both colliders still in the world means both nodes are alive and active. Only a removal from
        // the world can change that, so they are looked up again only after one.
        if (removals_ != removalsSeen) {
            if (Find(self) == nullptr || Find(other) == nullptr) {
                return false;
            }
            removalsSeen = removals_;
        }
        Component* c = targets_[i];
        if (!c->started_ || !c->IsLive()) {
            continue;
        }
        switch (kind) {
        case Kind::Begin:
            c->OnContactBegin(otherNode);
            break;
        case Kind::Stay:
            c->OnContactStay(otherNode);
            break;
        case Kind::End:
            c->OnContactEnd(otherNode);
            break;
        }
    }
    return removals_ == removalsSeen || (Find(self) != nullptr && Find(other) != nullptr);
}

} // namespace platform
