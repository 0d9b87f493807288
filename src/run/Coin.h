#pragma once

#include "run/Pickup.h"

namespace velmora {

// A coin on the road: one coin into the wallet at once.
class Coin : public Pickup {
  protected:
    void Collect() override;
};

} // namespace velmora
