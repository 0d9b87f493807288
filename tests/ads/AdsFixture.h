#pragma once

#include "ads/AdMob.h"
#include "ads/OrvexAds.h"
#include "config/Initialization.h"
#include "config/SavedData.h"

#include "platform/ads/StandInAdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/services/AddressOpener.h"
#include "platform/services/FixedReachability.h"
#include "platform/services/MemoryLog.h"
#include "platform/services/MemoryPreferenceStore.h"
#include "platform/services/SimulatedClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace velmora::adstest {

// Records the addresses the game opens.
class RecordingOpener : public platform::AddressOpener {
  public:
    void Open(const std::string& address) override { opened.push_back(address); }
    std::vector<std::string> opened;
};

// An engine on the game's resources with an in-memory store, the stand-in ad networks (their lines
// collected in `lines`), a local clock that starts at 2026-12-24 10:00:00 and runs with game time, an
// opener that records, and a configuration with every ad switch on, test mode off and logs on.
class AdsFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 50.0f;

    void SetUp() override {
        AdMob::Forget();
        AdMob::adIsFinished = false;
        OrvexAds::adIsFinished = false;
        auto config = std::make_shared<Data>();
        config->general.orvexAdsActive = true;
        config->settings.showLogs = true;
        Advertisements& ad = config->advertisements;
        ad.androidAppID = "app~1";
        ad.adBanner = true;
        ad.androidBannerUnitID = "unit/banner";
        ad.adInterstitials = true;
        ad.androidInterstitialsUnitID = "unit/interstitial";
        ad.adVideoReward = true;
        ad.androidVideoRewardUnitID = "unit/video";
        data = config;
        Initialization::data = config;
        Initialization::isConnected = true;
        engine = std::make_unique<platform::Engine>(platform::Engine::Options{.resources = VELMORA_RESOURCES},
                                                    log);
        clock = std::make_unique<platform::SimulatedClock>(platform::DateTime(2026, 12, 24, 10, 0, 0),
                                                           [this] { return engine->Time(); });
        engine->services.prefs = &prefs;
        engine->services.clock = clock.get();
        engine->services.opener = &opener;
        engine->services.reachability = &network;
        engine->services.ads = &ads;
        ads.Attach(*engine);
    }
    void TearDown() override {
        AdMob::Forget();
        Initialization::data.reset();
    }

    // Loads a scene holding an "AdMob" node (and whatever `build` adds) and runs its first tick.
    template <class Build> void Load(Build build) {
        auto root = std::make_unique<platform::Node>("");
        root->CreateChild("AdMob").Add<AdMob>();
        build(*root);
        engine->StartScene(std::move(root), "Velmora");
        Tick();
    }
    void Load() {
        Load([](platform::Node&) {});
    }
    void SetOnline(bool online) {
        network.Set(online);
        Initialization::isConnected = online;
    }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine->Tick(kFrame);
        }
    }
    void Run(float seconds) { Tick(static_cast<int>(seconds / kFrame + 0.5f)); }

    // The network lines since the last call.
    std::vector<std::string> TakeLines() { return std::exchange(lines, {}); }
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    platform::MemoryLog log;
    platform::MemoryPreferenceStore prefs;
    platform::FixedReachability network{true};
    std::vector<std::string> lines;
    platform::StandInAdNetworks ads{network, [this](const std::string& line) { lines.push_back(line); }};
    RecordingOpener opener;
    std::unique_ptr<platform::SimulatedClock> clock;
    std::unique_ptr<platform::Engine> engine;
    std::shared_ptr<Data> data;
};

} // namespace velmora::adstest
