#include "run/Score.h"

#include "run/Game.h"
#include "run/Highscore.h"
#include "run/Tools.h"

#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Text.h"

#include <string>

namespace velmora {

namespace {
const platform::Registration<Score> registration{"Score", [](auto& t) { t.Reset(&Score::ResetClassState); }};
} // namespace

void Score::ResetClassState() {
    newHighscore = false;
    score = 0;
    scoreUI = nullptr;
    display = nullptr;
}

Score::~Score() {
    if (display == this) {
        display = nullptr;
        scoreUI = nullptr;
    }
}

bool Score::OnScreen() {
    return display != nullptr && display->GetNode().ActiveInHierarchy();
}

void Score::OnStart() {
    // The run's score counts whether or not it is shown: a display without its text logs that, stays off
    // and leaves the scene without a score on screen.
    platform::Parts parts(*this);
    platform::Text* text = parts.Get<platform::Text>("");
    bool continued = Game::continueGame;
    if (continued) {
        Game::continueGame = false;
    } else {
        score = 0;
    }
    if (parts.Found()) {
        display = this;
        scoreUI = text;
    }
    UpdateText();
    // The best was re-read from the store at this load; a kept score that beat it is the best again,
    // so that ending the continued run saves it.
    if (continued) {
        CheckScore();
    }
}

void Score::UpdateText() {
    if (scoreUI != nullptr) {
        scoreUI->text = std::to_string(Tools::challengeMode ? Tools::challengeScore : score);
    }
}

void Score::Increase() {
    score += 1;
    UpdateText();
    CheckScore();
    Tools::AchievementIncrease("First Ride!");
    Tools::AchievementIncrease("More and More!");
    Tools::AchievementIncrease("Around The World!");
    Tools::ChallengeIncrease("Great Driver!");
    Tools::ChallengeIncrease("No Need To Rush!");
    Tools::ChallengeIncrease("Stick To The Rules!");
}

void Score::Increase(int amount) {
    score += amount;
    UpdateText();
    CheckScore();
    Tools::AchievementIncrease("First Ride!", amount);
    Tools::AchievementIncrease("More and More!", amount);
    Tools::AchievementIncrease("Around The World!", amount);
}

void Score::CheckScore() {
    if (Highscore::highscore < score) {
        Highscore::Increase(score);
        newHighscore = true;
    }
}

void Score::ChangeColor() {
    if (scoreUI != nullptr) {
        scoreUI->color = {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    }
}

} // namespace velmora
