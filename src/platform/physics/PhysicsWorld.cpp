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
    if (index.contains(collider.Id())) {
        return;
    }
    index.emplace(collider.Id(), colliders.size());
    colliders.push_back(&collider);
    collider.world = this;
}

void PhysicsWorld::Remove(Collider& collider) {
    auto it = index.find(collider.Id());
    if (it == index.end() || colliders[it->second] != &collider) {
        return;
    }
    size_t at = it->second;
    index.erase(it);
    if (at + 1 != colliders.size()) {
        colliders[at] = colliders.back();
        index[colliders[at]->Id()] = at;
    }
    colliders.pop_back();
    collider.world = nullptr;
    ++removals;
    uint64_t id = collider.Id();
    std::erase_if(contacts, [id](const Pair& p) { return p.first == id || p.second == id; });
}

void PhysicsWorld::Clear() {
    for (Collider* c : colliders) {
        c->world = nullptr;
    }
    colliders.clear();
    index.clear();
    contacts.clear();
    ++removals;
}

Collider* PhysicsWorld::Find(uint64_t id) const {
    auto it = index.find(id);
    return it == index.end() ? nullptr : colliders[it->second];
}

bool PhysicsWorld::InContact(const Collider& a, const Collider& b) const {
    Pair p = std::minmax(a.Id(), b.Id());
    return std::binary_search(contacts.begin(), contacts.end(), p);
}

void PhysicsWorld::Step() {
    if (dispatching) {
        return; // a contact hook cannot run a step inside the dispatch of one
    }
    Detect();
    Dispatch();
}

void PhysicsWorld::Detect() {
    entries.clear();
    // Colliders of one lane or pool share a parent: its world transform is worked out once per step for
    // the last few parents met, with the very arithmetic of Node::WorldPosition and WorldScale.
    struct Parent {
        const Node* node = nullptr;
        Vec3 position;
        Vec2 scale;
    };
    std::array<Parent, 4> parents{};
    size_t nextParent = 0;
    for (Collider* c : colliders) {
        // A collider takes part from the first step after its start, like the physics hooks.
        if (!c->started) {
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
        entries.push_back({b, c->Id(), &c->GetNode()});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.box.minX < b.box.minX; });

    found.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& a = entries[i];
        // Later entries start at or after a's left edge; once one starts past its right edge, all do.
        for (size_t j = i + 1; j < entries.size() && entries[j].box.minX < a.box.maxX; ++j) {
            const Entry& b = entries[j];
            if (a.node != b.node && Overlaps(a.box, b.box)) {
                found.push_back(std::minmax(a.id, b.id));
            }
        }
    }
    std::sort(found.begin(), found.end());

    // Merge the old and new sorted contact lists into events, in pair order.
    events.clear();
    size_t oldAt = 0;
    size_t newAt = 0;
    while (oldAt < contacts.size() || newAt < found.size()) {
        if (newAt == found.size() || (oldAt < contacts.size() && contacts[oldAt] < found[newAt])) {
            events.push_back({Kind::End, contacts[oldAt++]});
        } else if (oldAt == contacts.size() || found[newAt] < contacts[oldAt]) {
            events.push_back({Kind::Begin, found[newAt++]});
        } else {
            events.push_back({Kind::Stay, found[newAt++]});
            ++oldAt;
        }
    }
    contacts.swap(found);
}

void PhysicsWorld::Dispatch() {
    dispatching = true;
    for (const Event& e : events) {
        if (Deliver(e.kind, e.pair.first, e.pair.second)) {
            Deliver(e.kind, e.pair.second, e.pair.first);
        }
    }
    dispatching = false;
}

bool PhysicsWorld::Deliver(Kind kind, uint64_t self, uint64_t other) {
    Collider* selfCollider = Find(self);
    Collider* otherCollider = Find(other);
    if (selfCollider == nullptr || otherCollider == nullptr) {
        return false;
    }
    Node& otherNode = otherCollider->GetNode();
    // Snapshot: a hook may add components to the node.
    targets.clear();
    for (const auto& c : selfCollider->GetNode().Components()) {
        targets.push_back(c.get());
    }
    uint64_t removalsSeen = removals;
    for (size_t i = 0; i < targets.size(); ++i) {
        // Both colliders still in the world means both nodes are alive and active. Only a removal from
        // the world can change that, so they are looked up again only after one.
        if (removals != removalsSeen) {
            if (Find(self) == nullptr || Find(other) == nullptr) {
                return false;
            }
            removalsSeen = removals;
        }
        Component* c = targets[i];
        if (!c->started || !c->IsLive()) {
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
    return removals == removalsSeen || (Find(self) != nullptr && Find(other) != nullptr);
}

} // namespace platform
