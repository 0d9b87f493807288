#pragma once

#include "run/Pickup.h"

namespace velmora {

// A boost pickup: starts the player's speed boost.
class Boost : public Pickup {
  public:
    static constexpr float kAmount = 10.0f;

  protected:
    void Collect() override;
};

} // namespace velmora
