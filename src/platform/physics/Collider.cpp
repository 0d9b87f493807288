#include "platform/physics/Collider.h"

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

#include <cmath>

namespace platform {

namespace {
const Registration<Collider> registration{"Collider", [](auto& t) {
                                              t.Field("size", &Collider::size);
                                              t.Field("offset", &Collider::offset);
                                              t.CopyFieldsOnly();
                                          }};
} // namespace

Collider::Box Collider::WorldBox() const {
    return BoxAt(GetNode().WorldPosition(), GetNode().WorldScale());
}

Collider::~Collider() {
    // A collider destroyed without being disabled first (a subtree released from a running scene)
    // must not stay behind in the world.
    if (world != nullptr) {
        world->Remove(*this);
    }
}

void Collider::OnEnable() {
    PhysicsWorld& physics = GetEngine().physics;
    id = physics.NextId();
    physics.Add(*this);
}

void Collider::OnDisable() {
    if (world != nullptr) {
        world->Remove(*this);
    }
}

} // namespace platform
