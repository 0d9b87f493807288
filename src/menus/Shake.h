#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace velmora {

// Shakes its node from side to side for a moment (a refused press): `amplitude` units, fading out over
// `seconds`, and back to where it stood. A shake while one runs starts again from the same place.
class Shake : public platform::Component {
  public:
    float amplitude = 4.0f;
    float seconds = 0.4f;

    void Play();
    bool Shaking() const { return shaking; }

  protected:
    void OnDisable() override;

  private:
    platform::Routine Run();
    void Settle();

    float restX = 0.0f;
    bool shaking = false;
};

} // namespace velmora
