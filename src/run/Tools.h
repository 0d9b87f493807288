#pragma once

#include "config/Data.h"

#include "platform/scene/Component.h"

#include <string>
#include <vector>

namespace velmora {

// The shared toolbox: the gated log, restart, quit, cache clean-up and the run counters. Exactly one in
// the game scene, active from the scene load, so that its first activation comes before the run's screen.
class Tools : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    static inline Tools* tools = nullptr;
    static inline bool challengeMode = false;
    static inline int challengeNumber = -1;
    static inline std::vector<int> achievementScore;
    static inline int challengeScore = 0;
    static inline bool completed = false;

    // Writes the message to the log at information level when the configuration's showLogs is on (the
    // gated log of config/DisplayLog.h).
    static void DisplayLog(const std::string& message);
    // Reloads the active scene; a challenge run survives only a restart or a continue.
    static void RestartGame();
    static void ExitGame();
    // Empties the temporary cache folder (files and sub-folders; the folder itself stays).
    static void DeleteCache();

    // Starts the timed gift's countdown (GiftMenu) as a sequence of this component; a running one is
    // replaced.
    static void StartTimer();

    // One step (or n steps) of the achievement called `name`; names of no configured achievement are
    // inert. Announces a completion once.
    static void AchievementIncrease(const std::string& name);
    static void AchievementIncrease(const std::string& name, int n);
    // One event of the selected challenge, counted only in challenge mode and only for its own name.
    static void ChallengeIncrease(const std::string& name);
    // Marks the challenge completed for good and announces it; the run goes on.
    static void ChallengeCompleted(const Challenge& challenge);

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnQuit() override;
};

} // namespace velmora
