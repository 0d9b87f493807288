/*
 * Keeps the run counters in class-wide statics and offers static calls for logging, restarting,
 * quitting and cache clean-up. OnCreate publishes the instance that StartTimer later needs, and
 * OnStart prepares the counters for the run. The calls that need the engine fetch the current one
 * and do nothing when there is none.
 */
#include "config/Tools.h"

#include "config/Initialization.h"
#include "menus/StartMenu.h"
#include "progression/GiftMenu.h"
#include "run/Game.h"

#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/CacheFolder.h"

namespace velmora {

namespace {
const platform::Registration<Tools> registration{"Tools", [](auto& t) {
                                                     t.Op("RestartGame", &Tools::RestartGameControl);
                                                     t.Op("ExitGame", &Tools::ExitGameControl);
                                                 }};
} // namespace

void Tools::OnCreate() {
    tools = this;
}

void Tools::OnStart() {
    // One zero per configured achievement; assign also discards scores the static vector still
    // holds from an earlier scene.
    achievementScore.assign(Initialization::Config().achievements.size(), 0);
    // Being static, the challenge score outlives a scene load, which is how a continued game keeps
    // it.
    if (!Game::continueGame) {
        challengeScore = 0;
    }
    completed = false;
}

void Tools::OnQuit() {
    DeleteCache();
}

void Tools::DisplayLog(const std::string& message) {
    platform::Engine* engine = platform::Engine::Current();
    if (engine != nullptr && Initialization::Config().settings.showLogs) {
        engine->log.Info(message);
    }
}

void Tools::RestartGame() {
    // challengeMode would survive the reload below, so it is cleared first unless
    // StartMenu::restarted is set.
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
    // Nothing happens before OnCreate has set the pointer, or while that instance is not live.
    if (tools != nullptr && tools->IsLive()) {
        GiftMenu::StartCountdown(*tools);
    }
}

void Tools::AchievementIncrease(const std::string& /*name*/) {}
void Tools::AchievementIncrease(const std::string& /*name*/, int /*n*/) {}
void Tools::ChallengeIncrease(const std::string& /*name*/) {}
void Tools::ChallengeCompleted(const Challenge& /*challenge*/) {}

} // namespace velmora
