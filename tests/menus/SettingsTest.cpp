#include "menus/ButtonText.h"
#include "menus/MenuState.h"
#include "menus/SettingsMenu.h"
#include "menus/ToggleController.h"
#include "tests/menus/MenusFixture.h"

#include "audio/GameMusic.h"
#include "audio/GameSounds.h"
#include "progression/Rewards.h"
#include "progression/Wallet.h"
#include "run/Game.h"
#include "run/Highscore.h"
#include "run/Pause.h"
#include "run/Score.h"
#include "tests/run/GameTestAccess.h"

#include "platform/audio/AudioSource.h"
#include "platform/services/Vibrator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace velmora::test {
namespace {

class SettingsTest : public MenusFixture {
  protected:
    void SetUp() override {
        MenusFixture::SetUp();
        prefs.SetString("Username", "Ada");
        LoadScene();
        Run(1.0f);
        At("Canvas/Settings").Get<MenuState>()->OpenMenu();
        Run(0.3f);
    }
    ToggleController& Switch() { return *At("Canvas/Settings/Panel/Vibration").Get<ToggleController>(); }
};

TEST_F(SettingsTest, SlidersApplyAndStoreTheirVolumes) {
    ASSERT_TRUE(Press("Canvas/Settings/Panel/Music")); // the middle of the track
    ASSERT_TRUE(Press("Canvas/Settings/Panel/Sound"));
    EXPECT_NEAR(prefs.GetFloat("MusicVolume"), 0.5f, 1e-4f);
    EXPECT_NEAR(prefs.GetFloat("SoundVolume"), 0.5f, 1e-4f);
    EXPECT_NEAR(GameMusic::source->Volume(), 0.5f, 1e-4f);
    EXPECT_NEAR(GameSounds::source->Volume(), 0.5f, 1e-4f);

    // The next load applies what was stored, and the sliders show it.
    LoadScene();
    Run(0.5f);
    EXPECT_NEAR(At("Canvas/Settings/Panel/Music").Get<platform::Slider>()->value, 0.5f, 1e-4f);
    EXPECT_NEAR(GameSounds::source->Volume(), 0.5f, 1e-4f);
}

// The switch ends exactly at its end values, flips the flag once at the end, and ignores a second tap.
TEST_F(SettingsTest, TheSwitchEndsAtItsEndValuesAndStoresTheFlagOnce) {
    ToggleController& toggle = Switch();
    platform::Node& handle = At("Canvas/Settings/Panel/Vibration/Handle");
    auto* bg = At("Canvas/Settings/Panel/Vibration").Get<platform::Image>();
    auto* on = At("Canvas/Settings/Panel/Vibration/On").Get<platform::OpacityGroup>();
    auto* off = At("Canvas/Settings/Panel/Vibration/Off").Get<platform::OpacityGroup>();
    const float offX = handle.localPosition.x;
    EXPECT_LT(offX, 0.0f);
    EXPECT_FALSE(SettingsMenu::isVibration);

    for (bool expectOn : {true, false}) {
        SCOPED_TRACE(expectOn ? "off to on" : "on to off");
        toggle.Switching();
        int frames = 0;
        while (toggle.IsSwitching() && frames < 100) {
            if (frames == 5) {
                toggle.Switching(); // a tap during the animation changes nothing
                EXPECT_EQ(SettingsMenu::isVibration, !expectOn);
                EXPECT_FALSE(prefs.HasKey("Vibration") && prefs.GetInt("Vibration") == (expectOn ? 1 : 0));
            }
            Tick();
            ++frames;
        }
        EXPECT_NEAR(frames, 16, 1); // speed 1 at 60 frames a second: about a quarter of a second
        EXPECT_EQ(SettingsMenu::isVibration, expectOn);
        EXPECT_EQ(prefs.GetInt("Vibration"), expectOn ? 1 : 0);
        EXPECT_EQ(bg->color, expectOn ? toggle.onColorBg : toggle.offColorBg);
        EXPECT_FLOAT_EQ(handle.localPosition.x, expectOn ? -offX : offX);
        EXPECT_FLOAT_EQ(on->alpha, expectOn ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(off->alpha, expectOn ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(ToggleController::Progress(), 0.0f);
    }
}

TEST_F(SettingsTest, AReloadInTheMiddleOfTheAnimationStartsTheSwitchAfresh) {
    Switch().Switching();
    Tick(5);
    EXPECT_GT(ToggleController::Progress(), 0.2f); // a third of the way
    LoadScene();
    EXPECT_FLOAT_EQ(ToggleController::Progress(), 0.0f);
    EXPECT_FALSE(Switch().IsSwitching());
    EXPECT_FALSE(SettingsMenu::isVibration); // the flag flips only at the end of an animation
    EXPECT_TRUE(At("Canvas/Settings/Panel/Vibration/Off").ActiveSelf());
    EXPECT_FALSE(At("Canvas/Settings/Panel/Vibration/On").ActiveSelf());
}

class NoRumble : public platform::Vibrator {
  public:
    void Vibrate() override {}
    bool CanVibrate() const override { return false; }
};

TEST_F(SettingsTest, TurningVibrationOnWhereNothingCanVibrateShowsTheNotice) {
    ASSERT_TRUE(Press("Canvas/Settings/Panel/Vibration"));
    Run(0.5f);
    EXPECT_FALSE(Open("Canvas/Not Supported")); // the headless vibrator prints, so it can vibrate

    NoRumble none;
    engine->services.vibrator = &none;
    ASSERT_TRUE(Press("Canvas/Settings/Panel/Vibration")); // on to off: nothing to tell
    Run(0.5f);
    EXPECT_FALSE(Open("Canvas/Not Supported"));
    ASSERT_TRUE(Press("Canvas/Settings/Panel/Vibration")); // off to on
    Run(0.5f);
    EXPECT_TRUE(Open("Canvas/Not Supported"));
    EXPECT_TRUE(SettingsMenu::isVibration); // the choice is kept for when a controller is plugged in
    ASSERT_TRUE(Press("Canvas/Not Supported/Panel/OK"));
    Run(0.3f);
    EXPECT_FALSE(Open("Canvas/Not Supported"));
    engine->services.vibrator = nullptr;
}

// After the reset nothing of the old progress comes back, and the scene starts as on a first launch.
TEST_F(SettingsTest, TheResetDeletesEverythingAndReloadsAsAFirstLaunch) {
    prefs.SetInt("Wallet", 500);
    prefs.SetInt("Highscore", 77);
    prefs.SetFloat("GiftTimer", 1234.0f);
    prefs.SetInt("Vibration", 1);
    LoadScene();
    Run(1.0f);
    EXPECT_EQ(Wallet::GetCoins(), 500);
    StartMenu::restarted = true; // even a pending restart must not lead into a run
    Rewards::reward = 50;        // nor a reward waiting to be collected be paid after it
    Rewards::coinReward = true;

    At("Canvas/Settings").Get<MenuState>()->OpenMenu();
    Run(0.3f);
    ASSERT_TRUE(Press("Canvas/Settings/Panel/Reset"));
    Run(0.3f);
    EXPECT_TRUE(Open("Canvas/Settings/Reset Confirm"));
    ASSERT_TRUE(Press("Canvas/Settings/Reset Confirm/Panel/Delete"));
    Run(2.0f);

    EXPECT_EQ(prefs.GetString("Username"), "");
    EXPECT_FALSE(prefs.HasKey("Wallet"));
    EXPECT_FALSE(prefs.HasKey("Highscore"));
    EXPECT_FALSE(prefs.HasKey("Vibration"));
    EXPECT_EQ(Wallet::GetCoins(), 0);
    EXPECT_EQ(Highscore::GetHighscore(), 0);
    EXPECT_FALSE(SettingsMenu::isVibration);
    EXPECT_FALSE(StartMenu::restarted);
    EXPECT_TRUE(Open("Canvas/Start Menu")); // the name entry of a first launch
    EXPECT_EQ(prefs.GetInt("PlayerID"), -1);
    EXPECT_FLOAT_EQ(prefs.GetFloat("MusicVolume"), 1.0f);
    // A coin earned after the reset is added to nothing.
    Wallet::AddCoins(3, false);
    EXPECT_EQ(prefs.GetInt("Wallet"), 3);
}

// The run's class-level state outlives reloads, so the reset puts it back too: the next run may offer
// its continue and starts unpaused, from no points and no best beaten.
TEST_F(SettingsTest, TheResetPutsTheRunStateBackToAFirstLaunchs) {
    GameTestAccess::SetFirstDeath(false);
    Game::continueGame = true;
    Pause::pauseGame = true;
    Score::newHighscore = true;

    ASSERT_TRUE(Press("Canvas/Settings/Panel/Reset"));
    Run(0.3f);
    ASSERT_TRUE(Press("Canvas/Settings/Reset Confirm/Panel/Delete"));
    Run(2.0f);

    EXPECT_TRUE(Open("Canvas/Start Menu")); // the reload went to the name entry, not into a run
    EXPECT_TRUE(GameTestAccess::FirstDeath());
    EXPECT_FALSE(Game::continueGame);
    EXPECT_FALSE(Pause::pauseGame);
    EXPECT_FALSE(Score::newHighscore);
    EXPECT_EQ(Score::GetScore(), 0);
}

TEST_F(SettingsTest, ThePressedLabelFollowsThePointer) {
    platform::Node& label = At("Canvas/Settings/Panel/Reset/Label");
    auto* text = label.Get<ButtonText>();
    const platform::Vec3 rest = label.localPosition;
    const platform::Vec3 sunk{rest.x + static_cast<float>(text->offsetX),
                              rest.y - static_cast<float>(text->offsetY), rest.z};
    struct Step {
        void (ButtonText::*op)();
        platform::Vec3 at;
    };
    const Step steps[] = {{&ButtonText::Enter, rest}, {&ButtonText::Down, sunk}, {&ButtonText::Exit, rest},
                          {&ButtonText::Enter, sunk}, {&ButtonText::Up, rest},   {&ButtonText::Enter, rest}};
    for (const Step& step : steps) {
        (text->*step.op)();
        EXPECT_FLOAT_EQ(label.localPosition.x, step.at.x);
        EXPECT_FLOAT_EQ(label.localPosition.y, step.at.y);
    }
}

} // namespace
} // namespace velmora::test
