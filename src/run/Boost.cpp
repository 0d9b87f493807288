/*
 * Collecting a boost hands kAmount (10) to PlayerController::BoostSpeed, plays the configured
 * boost sound and then advances three achievements and three challenges. Progress entries are
 * named by plain strings, so the compiler cannot catch a misspelled one.
 */
#include "run/Boost.h"

#include "audio/GameSounds.h"
#include "config/Initialization.h"
#include "run/PlayerController.h"
#include "run/Tools.h"

#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<Boost> registration{"Boost"};
} // namespace

void Boost::Collect() {
    PlayerController::BoostSpeed(kAmount);
    GameSounds::Play(Initialization::Config().sounds.carBoost);
    Tools::AchievementIncrease("My First Boost!");
    Tools::AchievementIncrease("Gotta Go Fast!");
    Tools::AchievementIncrease("Faster Than Light!");
    Tools::ChallengeIncrease("Late To Work!");
    Tools::ChallengeIncrease("Speeding Ticket!");
    Tools::ChallengeIncrease("Racing Soul!");
}

} // namespace velmora
