#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Collider;
class Node;

// Trigger contacts between colliders. Each fixed step the engine calls Step: contacts begin, stay (every
// step) and end; the events are buffered during detection and dispatched after it, to every component of
// both nodes. Colliders that are disabled, deactivated or removed leave without events.
class PhysicsWorld {
  public:
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Step();
    void Clear();
    size_t ColliderCount() const { return colliders_.size(); }
    uint64_t NextId() { return ++lastId_; }

  private:
    std::vector<Collider*> colliders_;
    uint64_t lastId_ = 0;
};

} // namespace platform
