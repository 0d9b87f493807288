#include "ads/AdMob.h"

namespace velmora {

void AdMob::ShowInterstitialAd() {}

void AdMob::ShowRewardedVideoAd() {}

} // namespace velmora
