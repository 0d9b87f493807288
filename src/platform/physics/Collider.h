#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Types.h"

#include <cstdint>

namespace platform {

// An axis-aligned trigger box on a node: `size` and `offset` in the node's local units, scaled by the
// node's world scale. Every pair of active colliders that overlap is in contact.
class Collider : public Component {
  public:
    Collider() = default;
    // A copy is a new collider: it gets its own identity when first enabled.
    Collider(const Collider& other) : Component(other), size(other.size), offset(other.offset) {}

    Vec2 size{1.0f, 1.0f};
    Vec2 offset;

    // The box in world units.
    struct Box {
        float minX, minY, maxX, maxY;
    };
    Box WorldBox() const;
    uint64_t Id() const { return id_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    uint64_t id_ = 0;
};

} // namespace platform
