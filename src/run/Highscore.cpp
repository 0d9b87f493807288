/*
 * Keeps one best score in static state and mirrors it into a text widget. Activation loads the
 * saved value and claims the widget if there is one. After that Increase changes only the number
 * in memory and the text, and the store is written by SaveHighscore alone.
 */
#include "run/Highscore.h"

#include "config/Initialization.h"
#include "config/SavedData.h"
#include "run/Tools.h"

#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Text.h"

#include <string>

namespace velmora {

namespace {
const platform::Registration<Highscore> registration{"Highscore",
                                                     [](auto& t) { t.Reset(&Highscore::ResetClassState); }};
} // namespace

void Highscore::ResetClassState() {
    highscore = 0;
    highscoreUI = nullptr;
    display = nullptr;
}

Highscore::~Highscore() {
    if (display == this) {
        display = nullptr;
        highscoreUI = nullptr;
    }
}

void Highscore::OnStart() {
    // The best is kept whether or not it is shown: a display without its text logs that and stays off.
    platform::Parts parts(*this);
    platform::Text* text = parts.Get<platform::Text>("");
    // Makes the GetHighscore call below read the store instead of returning a number left in
    // memory by an earlier scene.
    highscore = -1;
    if (parts.Found()) {
        display = this;
        highscoreUI = text;
    }
    highscore = GetHighscore();
    UpdateText();
}

int Highscore::GetHighscore() {
    return highscore == -1 ? SavedData::GetInt(SavedData::kHighscore) : highscore;
}

void Highscore::UpdateText() {
    if (highscoreUI == nullptr) {
        return;
    }
    const auto& challenges = Initialization::Config().challenges;
    // The sign is tested before the cast, since a negative number would turn into a huge size_t.
    // With 3 challenges, 0 to 2 show a target and 3 falls back to the best score.
    bool challenge = Tools::challengeMode && Tools::challengeNumber >= 0 &&
                     static_cast<size_t>(Tools::challengeNumber) < challenges.size();
    if (challenge) {
        highscoreUI->SetTextId("hud.reach",
                               {{"score", std::to_string(challenges[Tools::challengeNumber].score)}});
    } else {
        highscoreUI->SetTextId("hud.top", {{"score", std::to_string(highscore)}});
    }
}

void Highscore::Increase(int score) {
    highscore = score;
    UpdateText();
}

void Highscore::SaveHighscore() {
    SavedData::SetInt(SavedData::kHighscore, highscore);
}

} // namespace velmora
