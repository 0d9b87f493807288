/*
 * Plays two ad networks over one shared full-screen slot, `screen`, and one queue, `deferred`.
 * ShowScreen fills the slot or, for a video set to fail, queues the failure. Close and Skip only
 * move the slot's end time to now; Update then advances loads, runs the queue and ends a show that
 * is due. Display works out what is visible from the slot and AdMob's banner.
 */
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

// Both networks receive *this while it is still being built. The reachability, sink and timing
// members are declared before them and are already set, but `screen` and `deferred` are not.
StandInAdNetworks::StandInAdNetworks(Reachability& reachability, Sink sink, Timing timing)
    : reachability(reachability), sink(std::move(sink)), timing(timing),
      adMob(std::make_unique<StandInAdMob>(*this)), orvex(std::make_unique<StandInOrvex>(*this)) {}

// Defined here because the header only forward-declares StandInAdMob and StandInOrvex, and
// unique_ptr needs the complete types to delete them.
StandInAdNetworks::~StandInAdNetworks() = default;

AdMobNetwork& StandInAdNetworks::AdMob() {
    return *adMob;
}

OrvexNetwork& StandInAdNetworks::Orvex() {
    return *orvex;
}

bool StandInAdNetworks::SetVideoOutcome(std::string_view name) {
    for (ShowResult result : {ShowResult::Finished, ShowResult::Skipped, ShowResult::Failed}) {
        if (name == ShowResultName(result)) {
            outcome = result;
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
        // Handlers that ran earlier have already seen this input, which is how the ad's own
        // buttons get their press while the game behind gets nothing.
        if (Display().screen != AdScreen::None) {
            engine.input.touches.clear();
            engine.input.backKeyDown = false;
        }
    });
    engine.Overlay().CreateChild("Ads").Add<AdOverlay>(this);
}

bool StandInAdNetworks::Online() const {
    return reachability.IsReachable();
}

void StandInAdNetworks::Print(const std::string& line) const {
    if (sink) {
        sink(line);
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

// An ad put up here replaces one already in the slot, whose onEnd would then never run, so
// ScreenBusy must be tested first.
void StandInAdNetworks::ShowScreen(AdScreen kind, std::string network,
                                   std::function<void(ShowResult)> onEnd) {
    const double now = Now();
    Screen shown{kind, std::move(network), now, 0.0, 0.0, ShowResult::Finished, std::move(onEnd)};
    if (kind == AdScreen::Interstitial) {
        shown.length = timing.interstitialLength;
        shown.endsAt = now + shown.length;
    } else {
        shown.length = timing.videoLength;
        switch (outcome) {
        case ShowResult::Finished:
            shown.endsAt = now + timing.videoLength;
            break;
        case ShowResult::Skipped:
            // Only the end moves, not the countdown's length: with the default timing, a video
            // started at 10 s ends at 11 s with its countdown at 4.
            shown.endsAt = now + timing.skipAfter;
            shown.endsWith = ShowResult::Skipped;
            break;
        case ShowResult::Failed:
            // Queued, not called, so the caller's show returns before its result arrives. The slot
            // is left as it was.
            Defer([end = std::move(shown.onEnd)] { end(ShowResult::Failed); });
            return;
        }
    }
    screen = std::move(shown);
}

void StandInAdNetworks::Close() {
    if (screen && screen->kind == AdScreen::Interstitial) {
        screen->endsAt = Now();
    }
}

void StandInAdNetworks::Skip() {
    if (screen && screen->kind == AdScreen::Video) {
        screen->endsAt = Now();
        screen->endsWith = ShowResult::Skipped;
    }
}

void StandInAdNetworks::Update() {
    adMob->Update();
    std::vector<std::function<void()>> due;
    // The swap also keeps the loop valid: a Defer from inside a callback appends to `deferred`,
    // not to the vector being walked.
    due.swap(deferred); // what these schedule waits for the next update
    for (auto& fn : due) {
        fn();
    }
    if (screen && StandInLoad::Reached(Now(), screen->endsAt)) {
        // Moved out first because onEnd lives in the slot that the reset destroys.
        Screen ended = std::move(*screen);
        screen.reset(); // the callback may show the next ad
        ended.onEnd(ended.endsWith);
    }
}

AdDisplay StandInAdNetworks::Display() const {
    AdDisplay display;
    display.banner = adMob->BannerVisible();
    if (screen) {
        display.screen = screen->kind;
        display.network = screen->network;
        const double left = screen->startedAt + screen->length - Now();
        // The tolerance keeps rounding drift from adding a second: 3.0000001 s left gives 3, not
        // 4, while 2.4 gives 3. An overdue ad gives 0.
        display.countdown = std::max(0, static_cast<int>(std::ceil(left - StandInLoad::kTimeEpsilon)));
    }
    return display;
}

} // namespace platform
