#pragma once

#include "platform/ads/OrvexNetwork.h"

namespace platform {

class StandInAdNetworks;

// The stand-in second network: every placement is ready or not by one switch, and a shown placement is a
// full-screen countdown video with a skip control that ends with the result callback.
class StandInOrvex : public OrvexNetwork {
  public:
    explicit StandInOrvex(StandInAdNetworks& networks) : networks(networks) {}

    bool IsReady(const std::string& placementId) override;
    void Show(const std::string& placementId, ShowOptions options) override;

  private:
    StandInAdNetworks& networks;
};

} // namespace platform
