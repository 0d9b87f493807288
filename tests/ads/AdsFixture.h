#pragma once

#include "ads/AdMob.h"
#include "ads/OrvexAds.h"
#include "config/SavedData.h"
#include "tests/fixtures/GameFixture.h"

#include "platform/ads/StandInAdNetworks.h"
#include "platform/scene/Node.h"
#include "platform/services/AddressOpener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace velmora::test {

// Records the addresses the game opens; with `works` false nothing takes them (no handler).
class RecordingOpener : public platform::AddressOpener {
  public:
    bool Open(const std::string& address) override {
        opened.push_back(address);
        return works;
    }
    std::vector<std::string> opened;
    bool works = true;
};

// The game online with the stand-in ad networks (their lines collected in `lines`), a local clock that
// starts at 2026-12-24 10:00:00, an opener that records, and a configuration with every ad switch on,
// test mode off and logs on; ticks of 1/50 s.
class AdsFixture : public GameFixture {
  protected:
    AdsFixture() { frame = 1.0f / 50.0f; }

    void SetUp() override {
        GameFixture::SetUp();
        Data& config = Configure();
        config.general.orvexAdsActive = true;
        config.settings.showLogs = true;
        Advertisements& ad = config.advertisements;
        ad.androidAppID = "app~1";
        ad.adBanner = true;
        ad.androidBannerUnitID = "unit/banner";
        ad.adInterstitials = true;
        ad.androidInterstitialsUnitID = "unit/interstitial";
        ad.adVideoReward = true;
        ad.androidVideoRewardUnitID = "unit/video";
        SetOnline(true);
        UseClock(platform::DateTime(2026, 12, 24, 10, 0, 0));
        engine->services.opener = &opener;
        engine->services.ads = &ads;
        ads.Attach(*engine);
    }
    void TearDown() override {
        AdMob::Forget(); // it holds on to this test's ad networks
        GameFixture::TearDown();
    }

    // Loads a scene holding an "AdMob" node (and whatever `build` adds) and runs its first tick.
    template <class Build> void Load(Build build) {
        StartScene([&build](platform::Node& root) {
            root.CreateChild("AdMob").Add<AdMob>();
            build(root);
        });
    }
    void Load() {
        Load([](platform::Node&) {});
    }

    // The network lines since the last call, and how many of them read `line` (not the log's lines).
    std::vector<std::string> TakeLines() { return std::exchange(lines, {}); }
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    std::vector<std::string> lines;
    platform::StandInAdNetworks ads{network, [this](const std::string& line) { lines.push_back(line); }};
    RecordingOpener opener;
};

} // namespace velmora::test
