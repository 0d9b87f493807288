#include "menus/SettingsMenu.h"

#include "audio/GameMusic.h"
#include "audio/GameSounds.h"
#include "config/GameLanguage.h"
#include "config/Initialization.h"
#include "config/SavedData.h"
#include "menus/MainMenu.h"
#include "menus/NotSupported.h"
#include "menus/StartMenu.h"
#include "progression/Rewards.h"
#include "progression/Wallet.h"
#include "run/Game.h"
#include "run/Score.h"
#include "run/Tools.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Vibrator.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <vector>

namespace velmora {

namespace {
const platform::Registration<SettingsMenu> registration{
    "SettingsMenu", [](auto& t) {
        t.Reset(&SettingsMenu::ResetClassState);
        t.Field("musicSlider", &SettingsMenu::musicSlider);
        t.Field("soundSlider", &SettingsMenu::soundSlider);
        t.Field("languageLabel", &SettingsMenu::languageLabel);
        t.Op("ChangeMusicVolume", &SettingsMenu::ChangeMusicVolume);
        t.Op("ChangeSoundVolume", &SettingsMenu::ChangeSoundVolume);
        t.Op("ResetGame", &SettingsMenu::ResetGame);
        t.Op("CheckVibration", &SettingsMenu::CheckVibration);
        t.Op("NextLanguage", &SettingsMenu::NextLanguage);
    }};

void ApplyMusicVolume(float value) {
    GameMusic::ChangeVolume(value);
    SavedData::SetFloat(SavedData::kMusicVolume, value);
}

void ApplySoundVolume(float value) {
    GameSounds::ChangeVolume(value);
    SavedData::SetFloat(SavedData::kSoundVolume, value);
}
} // namespace

void SettingsMenu::OnStart() {
    platform::Parts parts(*this);
    parts.Field(musicSlider, "musicSlider");
    parts.Field(soundSlider, "soundSlider");
    // The stored volumes and the vibration flag hold for the whole game, so they are applied even when the
    // screen is off; only its sliders are left alone.
    const bool whole = parts.Found();
    const General& general = Initialization::Config().general;
    if (SavedData::GetInt(SavedData::kNewSettings) == 0) {
        if (general.musicActive) {
            SavedData::SetFloat(SavedData::kMusicVolume, 1.0f);
        }
        if (general.soundsActive) {
            SavedData::SetFloat(SavedData::kSoundVolume, 1.0f);
        }
        SavedData::SetInt(SavedData::kNewSettings, 1);
    }
    if (general.musicActive) {
        const float volume = SavedData::GetFloat(SavedData::kMusicVolume);
        whole ? ChangeMusicVolume(volume) : ApplyMusicVolume(volume);
    }
    if (general.soundsActive) {
        const float volume = SavedData::GetFloat(SavedData::kSoundVolume);
        whole ? ChangeSoundVolume(volume) : ApplySoundVolume(volume);
    }
    isVibration = SavedData::GetInt(SavedData::kVibration) == 1;
    ShowLanguage();
}

void SettingsMenu::NextLanguage() {
    GameLanguage::Next();
    ShowLanguage();
}

void SettingsMenu::ShowLanguage() {
    if (languageLabel == nullptr) {
        return;
    }
    const std::string name = GameLanguage::Name();
    for (size_t i = 0; i < languageLabel->ChildCount(); ++i) {
        if (auto* text = languageLabel->Child(i)->Get<platform::Text>()) {
            text->SetText(name);
        }
    }
}

void SettingsMenu::ChangeMusicVolume(float value) {
    if (!IsEnabled()) {
        return; // off: a slider is missing
    }
    ApplyMusicVolume(value);
    musicSlider->SetValue(value); // raises its change event, and so this again, only when it differs
}

void SettingsMenu::ChangeSoundVolume(float value) {
    if (!IsEnabled()) {
        return;
    }
    ApplySoundVolume(value);
    soundSlider->SetValue(value);
}

void SettingsMenu::ResetGame() {
    platform::Engine& engine = GetEngine();
    // First stop everything that could write an old value back: deactivating the scene runs the
    // disable hooks and ends every routine, so nothing of this scene writes after the store is emptied.
    platform::Node& root = engine.Root();
    std::vector<platform::Node*> top;
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        top.push_back(root.Child(i));
    }
    for (platform::Node* node : top) {
        node->SetActive(false);
    }
    SavedData::DeleteAll();
    // The class-level state that outlives a reload goes back to a first launch's.
    StartMenu::restarted = false;
    StartMenu::startGame = false;
    Game::ResetClassState(); // the continue flags too: the next run may offer its continue again
    Tools::challengeMode = false;
    Tools::challengeNumber = -1;
    Tools::challengeScore = 0;
    Tools::completed = false;
    Score::newHighscore = false;
    Wallet::coins = 0;
    Rewards::reward = 0; // a reward still waiting would otherwise be paid into the new wallet
    Rewards::coinReward = false;
    MainMenu::openMenu = false;
    MainMenu::startCoins = 0;
    isVibration = false;
    Tools::DisplayLog("<b>(Settings)</b> Every saved value was deleted.");
    engine.LoadScene(engine.ActiveSceneName());
}

void SettingsMenu::CheckVibration() {
    platform::Vibrator* vibrator = GetEngine().services.vibrator;
    if (!isVibration && (vibrator == nullptr || !vibrator->CanVibrate())) {
        NotSupported::OpenWindow();
    }
}

void SettingsMenu::ResetClassState() {
    isVibration = false;
}

} // namespace velmora
