#include "run/Pause.h"

#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<Pause> registration{"Pause", [](auto& t) {
                                                     t.Op("PauseGame", &Pause::PauseGame);
                                                     t.Op("ResumeGame", &Pause::ResumeGame);
                                                 }};
} // namespace

void Pause::PauseGame() {}
void Pause::ResumeGame() {}

} // namespace velmora
