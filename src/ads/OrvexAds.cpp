#include "ads/OrvexAds.h"

namespace velmora {

void OrvexAds::ShowRewardedAd() {}

} // namespace velmora
