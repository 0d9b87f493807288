#include "progression/RateStars.h"

#include "progression/ExitMenu.h"

#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"

namespace velmora {

namespace {
const platform::Registration<RateStars> registration{"RateStars", [](auto& t) {
                                                         t.Field("star", &RateStars::star);
                                                         t.Field("starFill", &RateStars::starFill);
                                                         t.Op("Pressed", &RateStars::Pressed);
                                                     }};
} // namespace

void RateStars::Pressed() {}

void RateStars::OnFrame(float /*dt*/) {}

} // namespace velmora
