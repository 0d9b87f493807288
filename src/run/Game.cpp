#include "run/Game.h"

#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<Game> registration{"Game"};
} // namespace

void Game::Dead() {}

} // namespace velmora
