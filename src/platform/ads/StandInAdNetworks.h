#pragma once

#include "platform/ads/AdDisplay.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/StandInLoad.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;
class Reachability;
class StandInAdMob;
class StandInOrvex;

// Both ad networks played by the engine, for the desktop, headless play and tests. Nothing is fetched:
// loads come due after `Timing::loadDelay` of game time and succeed while the network is reachable; the
// ads are drawn by the engine (see AdOverlay): a banner strip at the bottom, a full-screen interstitial
// with a close control, and a full-screen video with a countdown and a skip control.
//
// Timing: Update() runs once per tick (Attach() hooks it into Engine::beforeRoutines, so it runs after
// OnFrame and just before routines resume). Every load result, reward and show result is delivered there,
// on the main loop; no call into the networks calls back into the game before it returns.
//
// Outcomes, for tests and scripts (`ad finished|skipped|failed`, `ads ready|notready`):
//  - SetVideoOutcome: how videos shown from now on end (both networks). Finished (default): the countdown
//    runs out and the reward (AdMob) or the finished result (Orvex) is given. Skipped: the video is skipped
//    `Timing::skipAfter` after it starts, as if the player pressed skip. Failed: nothing is shown and the
//    video fails at the next update. The skip control ends any video as skipped.
//  - SetPlacementReady: what Orvex's IsReady answers for every placement (default ready). Showing a
//    placement that is not ready fails at the next update.
//  An interstitial closes when the player presses close, or by itself after `Timing::interstitialLength`
//  (so that scripted play never sticks behind one). Only one full-screen ad is up at a time: a show while
//  one is up is refused (AdMob: nothing happens; Orvex: it fails).
//
// Output: one line per call the game makes and per result, through the sink (headless prints them):
//   AD admob initialize <appId>
//   AD admob banner|interstitial|rewarded request <adUnitId>   LoadAd
//   AD admob banner|interstitial|rewarded loaded               the load came due while online
//   AD admob banner|interstitial|rewarded loadfailed           the load came due while offline
//   AD admob banner hide | AD admob banner show | AD admob banner destroy
//   AD admob interstitial|rewarded show                        the ad is now on screen
//   AD admob interstitial|rewarded show notloaded              nothing was loaded: nothing happens
//   AD admob interstitial|rewarded show busy                   another ad is on screen: nothing happens
//   AD admob interstitial closed
//   AD admob rewarded reward | skipped | failed                how it ended; on reward the handlers run next
//   AD orvex show <placementId> [notready|busy]
//   AD orvex result finished|skipped|failed                    the result callback runs right after
// IsLoaded and IsReady print nothing. Calls on a destroyed banner print their line and do nothing.
class StandInAdNetworks : public AdNetworks {
  public:
    using Sink = std::function<void(const std::string& line)>;
    using Clock = std::function<double()>;

    struct Timing {
        double loadDelay = 1.0;          // from a request to its result
        double videoLength = 5.0;        // a video's countdown
        double skipAfter = 1.0;          // when a video set to end skipped is skipped
        double interstitialLength = 5.0; // when an interstitial closes by itself
    };

    explicit StandInAdNetworks(Reachability& reachability, Sink sink = {});
    StandInAdNetworks(Reachability& reachability, Sink sink, Timing timing);
    ~StandInAdNetworks() override;
    StandInAdNetworks(const StandInAdNetworks&) = delete;
    StandInAdNetworks& operator=(const StandInAdNetworks&) = delete;

    AdMobNetwork& AdMob() override;
    OrvexNetwork& Orvex() override;
    bool FullScreenAdShowing() const override { return ScreenBusy(); }

    // Outcomes.
    void SetVideoOutcome(ShowResult result) { outcome = result; }
    // "finished", "skipped" or "failed"; false (and no change) for anything else.
    bool SetVideoOutcome(std::string_view name);
    ShowResult VideoOutcome() const { return outcome; }
    void SetPlacementReady(bool isReady) { ready = isReady; }
    bool PlacementReady() const { return ready; }

    // Game time in seconds; Attach() reads the engine's. Without one the time stays 0.
    void SetClock(Clock gameTime) { clock = std::move(gameTime); }
    // Runs Update() in every tick of `engine`, reads its game time, and puts the ads' drawing (a node
    // "Ads" with an AdOverlay) under engine.Overlay(); while a full-screen ad is up the game gets no touches
    // nor back key (attach after the UI event handler). The networks must outlive the engine.
    void Attach(Engine& engine);
    // Delivers what has come due: load results, then shows that end, in the order they were made.
    void Update();

    // The controls on the full-screen ads: the interstitial's close and the video's skip. They take
    // effect at the next update.
    void Close();
    void Skip();

    // What is on screen now.
    AdDisplay Display() const;

    // For the stand-in ads.
    double Now() const { return clock ? clock() : 0.0; }
    bool Online() const;
    void Print(const std::string& line) const;
    const Timing& GetTiming() const { return timing; }
    // Advances an ad's load and prints "AD admob <ad> loaded|loadfailed" when it comes due.
    void UpdateLoad(StandInLoad& load, std::string_view ad);
    bool ScreenBusy() const { return screen.has_value(); }
    // Puts a full-screen ad up (a failed video never shows and fails at the next update); `onEnd` runs
    // once, in an update, with how it ended (an interstitial ends Finished when closed).
    void ShowScreen(AdScreen kind, std::string network, std::function<void(ShowResult)> onEnd);
    // Runs `fn` at the next update.
    void Defer(std::function<void()> fn) { deferred.push_back(std::move(fn)); }

  private:
    struct Screen {
        AdScreen kind = AdScreen::None;
        std::string network;
        double startedAt = 0.0;
        double length = 0.0; // the countdown's length
        double endsAt = 0.0;
        ShowResult endsWith = ShowResult::Finished;
        std::function<void(ShowResult)> onEnd;
    };

    Reachability& reachability;
    Sink sink;
    Timing timing;
    Clock clock;
    ShowResult outcome = ShowResult::Finished;
    bool ready = true;
    std::unique_ptr<StandInAdMob> adMob;
    std::unique_ptr<StandInOrvex> orvex;
    std::optional<Screen> screen;
    std::vector<std::function<void()>> deferred;
};

} // namespace platform
