#pragma once

#include "platform/routine/Routine.h"

#include <string>

namespace velmora {

// The one way the continue offer, the timed gift, the daily gift and the end bonus ask for a rewarded
// video and wait for its outcome.
//
//   int token = RewardedVideo::Show();          // the alternation: picks the network, shows a video
//   StartRoutine(CheckAdState(token));           // the owner's poll:
//
//   platform::Routine Owner::CheckAdState(int token) {
//       RewardedVideo::Outcome outcome;
//       co_await RewardedVideo::Poll(token, outcome);  // checks once a second
//       if (outcome == RewardedVideo::Outcome::Finished) { ...pay... }
//       if (outcome == RewardedVideo::Outcome::Unfinished) { ...say why, offer it again... }
//   }
//
// Every request gets a fresh token and clears both networks' finished flags before its video is shown, so
// a flag left over from an earlier video never pays. Only the poll of the latest request pays, once; the
// polls of earlier requests end unpaid. A video skipped or failed, or one that could not be shown at all
// (none loaded or ready, another ad on screen, offline), ends the poll Unfinished, so the owner can say so
// (NoticeText) and give its offer back. A second press never discards a watched video: an owner asking
// again while its own request's video has finished unpaid gets that request back and no new video, so its
// new poll pays it. Stopping the owner's routines (a scene load) ends the poll unpaid; an owner that
// closes its panel first checks once and pays a video finished meanwhile.
class RewardedVideo {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    enum class Outcome { Waiting, Finished, Unfinished, Superseded };
    // Why the latest request ended unpaid.
    enum class Missed { Skipped, NoVideo, Offline };

    // The alternation: with the second network on and "RewardedVideoType" at 0, or with AdMob's videos
    // off, the second network shows the video and the key becomes 1; otherwise AdMob shows it and the key
    // becomes 0. The key is rewritten whether or not a video appears. Returns the request's token.
    // `previous` is the caller's own earlier request (0: none): while it is the latest and its video has
    // finished unpaid, nothing is shown or rewritten and `previous` is returned.
    static int Show(int previous = 0);

    // One check of the poll. Finished (once) when a video finished for the latest request `token`, and
    // Unfinished (once) when it ended or could not start without its reward; the flags are cleared and the
    // token is spent. Superseded when a newer request was made or the token was spent. Waiting otherwise.
    static Outcome Check(int token);

    // The poll: waits one second, checks, and repeats while waiting. Ends with the request's outcome:
    // Finished (pay), Unfinished (say why and offer it again) or Superseded.
    static platform::Routine Poll(int token, Outcome& outcome);

    // What the networks report for the latest request: its video ended without the reward (skipped,
    // failed) or none could be shown.
    static void NotWatched(Missed why);
    // The text id of the player's line for an unpaid video; empty when offline (the no-connection panel
    // says it).
    static std::string NoticeText();

    // What a network does when asked for a video while offline: opens the no-connection panel.
    static void ShowNoConnection();
    // How it opens the panel: the panel belongs to the menus, a layer above the ads, which set this as
    // the program starts (NoInternetConnection). Unset, nothing opens.
    static inline void (*openNoConnectionPanel)() = nullptr;

    // The token of the latest request (0 before any).
    static int LatestToken() { return latestToken; }

  private:
    static inline int latestToken = 0;
    static inline int spentToken = 0;
    static inline bool notWatched = false; // the latest request ended, or could not start, unpaid
    static inline Missed missed = Missed::Skipped;
};

} // namespace velmora
