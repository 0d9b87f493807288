/*
 * Offers static helpers to the rest of the game and counts progress towards achievements and the
 * selected challenge. The counters are static, so they outlive a scene reload, and OnStart decides
 * which of them begin again at zero. An achievement step goes from the configured entry through
 * its saved value to an announcement, while a challenge event raises challengeScore until it meets
 * the goal.
 */
#include "run/Tools.h"

#include "audio/GameSounds.h"
#include "config/DisplayLog.h"
#include "config/Initialization.h"
#include "config/SavedData.h"
#include "menus/MainMenu.h"
#include "menus/StartMenu.h"
#include "progression/AchievementUnlocked.h"
#include "progression/GiftMenu.h"
#include "progression/Saturating.h"
#include "run/Game.h"
#include "run/Score.h"

#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/CacheFolder.h"

#include <algorithm>

namespace velmora {

namespace {
const platform::Registration<Tools> registration{"Tools", [](auto& t) {
                                                     t.Op("RestartGame", &Tools::RestartGame);
                                                     t.Op("ExitGame", &Tools::ExitGame);
                                                     t.Reset(&Tools::ResetClassState);
                                                 }};
} // namespace

void Tools::ResetClassState() {
    tools = nullptr;
    challengeMode = false;
    challengeNumber = -1;
    achievementScore.clear();
    challengeScore = 0;
    completed = false;
}

void Tools::OnCreate() {
    tools = this;
}

void Tools::OnStart() {
    achievementScore.assign(Initialization::Config().achievements.size(), 0);
    // A continued run keeps the events it has counted so far.
    if (!Game::continueGame) {
        challengeScore = 0;
    }
    completed = false;
}

void Tools::OnQuit() {
    DeleteCache();
}

void Tools::DisplayLog(const std::string& message) {
    // The qualifier picks the free function; without it the call would find this member and
    // recurse without end.
    velmora::DisplayLog(message);
}

void Tools::RestartGame() {
    // challengeMode outlives the reload, so a run that is not a restart has to leave it here.
    if (!StartMenu::restarted) {
        challengeMode = false;
    }
    if (platform::Engine* engine = platform::Engine::Current()) {
        engine->LoadScene(engine->ActiveSceneName());
    }
}

void Tools::ExitGame() {
    if (platform::Engine* engine = platform::Engine::Current()) {
        engine->Quit();
    }
}

void Tools::DeleteCache() {
    platform::Engine* engine = platform::Engine::Current();
    if (engine == nullptr || engine->services.cache == nullptr) {
        return;
    }
    engine->services.cache->Clear(engine->log);
}

void Tools::StartTimer() {
    // Without a live toolbox there is nothing to run the countdown, and the call does nothing.
    if (tools != nullptr && tools->IsLive()) {
        GiftMenu::StartCountdown(*tools);
    }
}

void Tools::AchievementIncrease(const std::string& name) {
    AchievementIncrease(name, 1);
}

void Tools::AchievementIncrease(const std::string& name, int n) {
    const Data& data = Initialization::Config();
    // A negative step would lower progress that never goes back.
    if (!data.general.achievementsActive || n < 0) {
        return;
    }
    for (size_t i = 0; i < data.achievements.size(); ++i) {
        const Achievement& achievement = data.achievements[i];
        if (achievement.name != name) {
            continue;
        }
        std::string key = SavedData::AchievementKey(achievement.name);
        int stored = SavedData::GetInt(key);
        // A finished entry is passed over, and a later one of the same name may take the step.
        // With goals 10 and 50 and 10 stored, the first is skipped and the second counts on from
        // 10, as both share one key.
        if (stored >= achievement.scoreToReach) {
            continue;
        }
        int progress = stored;
        if (achievement.saveScore) {
            progress = SaturatingAdd(stored, n);
        } else {
            // Counted within this scene; a scene without the toolbox starts its counters here.
            if (achievementScore.size() < data.achievements.size()) {
                achievementScore.resize(data.achievements.size(), 0);
            }
            achievementScore[i] = SaturatingAdd(achievementScore[i], n);
            // The saved value is the best scene so far: with 7 stored, a scene count of 5 changes
            // nothing and a count of 8 saves 8.
            progress = std::max(stored, achievementScore[i]);
        }
        if (progress != stored) {
            SavedData::SetInt(key, progress);
        }
        // stored was below the goal, so this is the step that crosses it; the value saved above
        // keeps later steps from announcing it again.
        if (progress >= achievement.scoreToReach) {
            MainMenu::ActivateMark("Achievements");
            AchievementUnlocked::ShowAchievementUnlocked(static_cast<int>(i));
            DisplayLog("<b>(Achievements)</b> Achievement: \"" + achievement.name + "\" completed");
        }
        return;
    }
}

void Tools::ChallengeIncrease(const std::string& name) {
    const std::vector<Challenge>& challenges = Initialization::Config().challenges;
    if (!challengeMode || challengeNumber < 0 || challengeNumber >= static_cast<int>(challenges.size())) {
        return;
    }
    const Challenge& challenge = challenges[static_cast<size_t>(challengeNumber)];
    if (challenge.name != name) {
        return;
    }
    challengeScore = SaturatingAdd(challengeScore, 1);
    Score::UpdateText();
    // Equality, not >=, since events go on counting: with a goal of 5 the fifth completes the
    // challenge and the sixth does not announce it again.
    if (challengeScore == challenge.score) {
        ChallengeCompleted(challenge);
    }
}

void Tools::ChallengeCompleted(const Challenge& challenge) {
    // No earlier value is read: completing the challenge in another run stores the same 1 and
    // announces it again.
    SavedData::SetInt(SavedData::ChallengeKey(challenge.name), 1);
    completed = true;
    Score::ChangeColor();
    GameSounds::Play(Initialization::Config().sounds.completed);
    MainMenu::ActivateMark("Challenges");
    DisplayLog("<b>(Challenges)</b> Challenge \"" + challenge.name + "\" Completed");
}

} // namespace velmora
