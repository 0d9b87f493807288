#include "platform/ads/StandInAdNetworks.h"

#include "platform/ads/internal/AdOverlay.h"
#include "platform/ads/internal/StandInAdMob.h"
#include "platform/ads/internal/StandInOrvex.h"
#include "platform/engine/Engine.h"
#include "platform/services/Reachability.h"

#include <algorithm>
#include <cmath>

namespace platform {

StandInAdNetworks::StandInAdNetworks(Reachability& reachability, Sink sink)
    : StandInAdNetworks(reachability, std::move(sink), Timing()) {}

StandInAdNetworks::StandInAdNetworks(Reachability& reachability, Sink sink, Timing timing)
    : reachability_(reachability), sink_(std::move(sink)), timing_(timing),
      adMob_(std::make_unique<StandInAdMob>(*this)), orvex_(std::make_unique<StandInOrvex>(*this)) {}

StandInAdNetworks::~StandInAdNetworks() = default;

AdMobNetwork& StandInAdNetworks::AdMob() {
    return *adMob_;
}

OrvexNetwork& StandInAdNetworks::Orvex() {
    return *orvex_;
}

bool StandInAdNetworks::SetVideoOutcome(std::string_view name) {
    for (ShowResult result : {ShowResult::Finished, ShowResult::Skipped, ShowResult::Failed}) {
        if (name == ShowResultName(result)) {
            outcome_ = result;
            return true;
        }
    }
    return false;
}

void StandInAdNetworks::Attach(Engine& engine) {
    SetClock([&engine] { return engine.Time(); });
    engine.beforeRoutines.push_back([this] { Update(); });
    // A full-screen ad covers the game as another app would: the game sees no touches or back key.
    engine.inputHandlers.push_back([this, &engine] {
        if (Display().screen != AdScreen::None) {
            engine.input.touches.clear();
            engine.input.backKeyDown = false;
        }
    });
    engine.Overlay().CreateChild("Ads").Add<AdOverlay>(this);
}

bool StandInAdNetworks::Online() const {
    return reachability_.IsReachable();
}

void StandInAdNetworks::Print(const std::string& line) const {
    if (sink_) {
        sink_(line);
    }
}

void StandInAdNetworks::UpdateLoad(StandInLoad& load, std::string_view ad) {
    switch (load.Update(Now(), [this] { return Online(); })) {
    case StandInLoad::Result::Loaded:
        Print("AD admob " + std::string(ad) + " loaded");
        break;
    case StandInLoad::Result::Failed:
        Print("AD admob " + std::string(ad) + " loadfailed");
        break;
    case StandInLoad::Result::None:
        break;
    }
}

void StandInAdNetworks::ShowScreen(AdScreen kind, std::string network,
                                   std::function<void(ShowResult)> onEnd) {
    const double now = Now();
    Screen screen{kind, std::move(network), now, 0.0, 0.0, ShowResult::Finished, std::move(onEnd)};
    if (kind == AdScreen::Interstitial) {
        screen.length = timing_.interstitialLength;
        screen.endsAt = now + screen.length;
    } else {
        screen.length = timing_.videoLength;
        switch (outcome_) {
        case ShowResult::Finished:
            screen.endsAt = now + timing_.videoLength;
            break;
        case ShowResult::Skipped:
            screen.endsAt = now + timing_.skipAfter;
            screen.endsWith = ShowResult::Skipped;
            break;
        case ShowResult::Failed:
            Defer([end = std::move(screen.onEnd)] { end(ShowResult::Failed); });
            return;
        }
    }
    screen_ = std::move(screen);
}

void StandInAdNetworks::Close() {
    if (screen_ && screen_->kind == AdScreen::Interstitial) {
        screen_->endsAt = Now();
    }
}

void StandInAdNetworks::Skip() {
    if (screen_ && screen_->kind == AdScreen::Video) {
        screen_->endsAt = Now();
        screen_->endsWith = ShowResult::Skipped;
    }
}

void StandInAdNetworks::Update() {
    adMob_->Update();
    std::vector<std::function<void()>> due;
    due.swap(deferred_); // what these schedule waits for the next update
    for (auto& fn : due) {
        fn();
    }
    if (screen_ && StandInLoad::Reached(Now(), screen_->endsAt)) {
        Screen ended = std::move(*screen_);
        screen_.reset(); // the callback may show the next ad
        ended.onEnd(ended.endsWith);
    }
}

AdDisplay StandInAdNetworks::Display() const {
    AdDisplay display;
    display.banner = adMob_->BannerVisible();
    if (screen_) {
        display.screen = screen_->kind;
        display.network = screen_->network;
        const double left = screen_->startedAt + screen_->length - Now();
        display.countdown = std::max(0, static_cast<int>(std::ceil(left - StandInLoad::kTimeEpsilon)));
    }
    return display;
}

} // namespace platform
