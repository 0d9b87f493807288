#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Types.h"

#include <cmath>
#include <cstdint>

namespace platform {

class PhysicsWorld;

// An axis-aligned trigger box on a node: `size` and `offset` in the node's local units, scaled by the
// node's world scale. While enabled on an active node it is in the engine's physics world; every pair of
// colliders of different nodes whose boxes overlap is in contact (see PhysicsWorld).
class Collider : public Component {
  public:
    // A copy is a new collider (registered CopyFieldsOnly): it gets its own identity when enabled.
    ~Collider() override;

    Vec2 size{1.0f, 1.0f};
    Vec2 offset;

    // The box in world units.
    struct Box {
        float minX, minY, maxX, maxY;
    };
    Box WorldBox() const;
    // The box for the node at world position `p` with world scale `s` (inline: the physics step computes
    // thousands of them).
    Box BoxAt(Vec3 p, Vec2 s) const {
        const float centreX = p.x + offset.x * s.x;
        const float centreY = p.y + offset.y * s.y;
        const float halfWidth = std::fabs(size.x * s.x) * 0.5f;
        const float halfHeight = std::fabs(size.y * s.y) * 0.5f;
        return {centreX - halfWidth, centreY - halfHeight, centreX + halfWidth, centreY + halfHeight};
    }
    // Identity in the physics world, new at every enable (0 before the first): a collider that leaves and
    // comes back is a new one to the world, so nothing buffered for its old contacts reaches it.
    uint64_t Id() const { return id; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;

    uint64_t id = 0;
    PhysicsWorld* world = nullptr; // set while in a world
};

} // namespace platform
