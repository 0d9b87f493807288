#pragma once

#include "platform/routine/Routine.h"

namespace velmora {

// The one way the continue offer, the timed gift, the daily gift and the end bonus ask for a rewarded
// video and wait for its outcome.
//
//   int token = RewardedVideo::Show();          // the alternation: picks the network, shows a video
//   StartRoutine(CheckAdState(token));           // the owner's poll:
//
//   platform::Routine Owner::CheckAdState(int token) {
//       bool finished = false;
//       co_await RewardedVideo::Poll(token, finished); // checks once a second
//       if (finished) { ...pay... }
//   }
//
// Every request gets a fresh token and clears both networks' finished flags before its video is shown, so
// a flag left over from an earlier video never pays. Only the poll of the latest request pays, once; the
// polls of earlier requests end unpaid. A second press never discards a watched video: an owner asking
// again while its own request's video has finished unpaid gets that request back and no new video, so its
// new poll pays it. The poll has no time limit: the owner's screen keeps a way out, and stopping the
// owner's routines (a scene load) ends it unpaid; an owner that closes its panel first checks once and
// pays a video finished meanwhile.
class RewardedVideo {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    enum class Outcome { Waiting, Finished, Superseded };

    // The alternation: with the second network on and "RewardedVideoType" at 0, or with AdMob's videos
    // off, the second network shows the video and the key becomes 1; otherwise AdMob shows it and the key
    // becomes 0. The key is rewritten whether or not a video appears. Returns the request's token.
    // `previous` is the caller's own earlier request (0: none): while it is the latest and its video has
    // finished unpaid, nothing is shown or rewritten and `previous` is returned.
    static int Show(int previous = 0);

    // One check of the poll. Finished (once) when a video finished for the latest request `token`; the
    // flags are cleared and the token is spent. Superseded when a newer request was made or the token was
    // spent. Waiting otherwise.
    static Outcome Check(int token);

    // The poll: waits one second, checks, and repeats while waiting. Ends with `finished` true when the
    // owner must pay, false when the request was superseded.
    static platform::Routine Poll(int token, bool& finished);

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
};

} // namespace velmora
