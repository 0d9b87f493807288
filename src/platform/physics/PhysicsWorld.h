#pragma once

#include "platform/physics/Collider.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

class Component;
class Node;

// Trigger contacts between colliders.
//
// Each fixed step the engine calls Step after OnPhysicsStep. Every pair of colliders in the world (a
// collider joins when enabled and started, leaves when disabled, deactivated or removed) whose world boxes
// overlap is in contact; two colliders of the same node never are. Boxes overlap when they share more
// than an edge. A node with two colliders touching another node's collider has two contacts with it.
//
// Contacts begin, stay (every step they last) and end. The events are buffered during detection and
// dispatched after it, in ascending order of the pair of collider ids (lower id first); for each event the
// live, started components of the lower id's node get the hook first (with the other node), then those of
// the other node. A contact of a collider that leaves the world ends without events, and a contact whose
// collider leaves during the dispatch (an earlier hook deactivated or removed its node) gets no further
// events. Detection sorts the boxes on x and sweeps (sort and sweep), so lanes of thousands stay cheap.
class PhysicsWorld {
  public:
    using Box = Collider::Box;
    // A contact: the two collider ids, lower first.
    using Pair = std::pair<uint64_t, uint64_t>;

    PhysicsWorld() = default;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld();

    void Add(Collider& collider);
    // Leaves the world; its contacts end without events.
    void Remove(Collider& collider);
    void Step();
    // Forgets every collider and contact (scene change).
    void Clear();
    size_t ColliderCount() const { return colliders.size(); }
    uint64_t NextId() { return ++lastId; }

    // The current contacts, sorted.
    const std::vector<Pair>& Contacts() const { return contacts; }
    bool InContact(const Collider& a, const Collider& b) const;
    // The collider with that id while it is in the world, else null.
    Collider* Find(uint64_t id) const;

    // Boxes overlap when they share more than an edge (touching edges and empty boxes do not).
    static bool Overlaps(const Box& a, const Box& b) {
        return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
    }

  private:
    enum class Kind { Begin, Stay, End };
    struct Entry {
        Box box;
        uint64_t id;
        const Node* node;
    };
    struct Event {
        Kind kind;
        Pair pair;
    };

    void Detect();
    void Dispatch();
    // Calls the hook on the live components of `self`'s node; false once either collider has left.
    bool Deliver(Kind kind, uint64_t self, uint64_t other);

    std::vector<Collider*> colliders;
    std::unordered_map<uint64_t, size_t> index; // id -> position in colliders
    std::vector<Pair> contacts;
    uint64_t lastId = 0;
    bool dispatching = false;
    uint64_t removals = 0; // counts every collider leaving the world
    // Scratch buffers kept between steps so a step allocates nothing once warm.
    std::vector<Entry> entries;
    std::vector<Pair> found;
    std::vector<Event> events;
    std::vector<Component*> targets;
};

} // namespace platform
