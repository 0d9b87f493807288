/*
 * Collecting a coin credits 1 to the wallet, plays the configured pickup sound and advances three
 * challenges by name; unlike a boost, it reports to no achievement here.
 */
#include "run/Coin.h"

#include "audio/GameSounds.h"
#include "config/Initialization.h"
#include "progression/Wallet.h"
#include "run/Tools.h"

#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<Coin> registration{"Coin"};
} // namespace

void Coin::Collect() {
    Wallet::AddCoins(1, false);
    GameSounds::Play(Initialization::Config().sounds.pickup);
    Tools::ChallengeIncrease("My Money!");
    Tools::ChallengeIncrease("Money Maker!");
    Tools::ChallengeIncrease("Each Penny Counts!");
}

} // namespace velmora
