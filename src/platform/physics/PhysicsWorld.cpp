#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/Collider.h"

#include <algorithm>

namespace platform {

void PhysicsWorld::Add(Collider& collider) {
    if (std::find(colliders_.begin(), colliders_.end(), &collider) == colliders_.end()) {
        colliders_.push_back(&collider);
    }
}

void PhysicsWorld::Remove(Collider& collider) {
    std::erase(colliders_, &collider);
}

void PhysicsWorld::Step() {}

void PhysicsWorld::Clear() {
    colliders_.clear();
}

} // namespace platform
