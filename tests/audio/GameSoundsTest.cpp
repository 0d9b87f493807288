/*
 * Checks sound effects from GameSounds against the clips and volumes that reach the test's audio
 * device. Load puts one node with an AudioSource and a GameSounds component into a scene; the
 * tests then play through the static Play and through the component's ButtonClicked, and compare
 * the device's list and the log. The source is reached through a static member, so it is read
 * after Load.
 */
#include "audio/GameSounds.h"

#include "tests/audio/AudioFixture.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::test {
namespace {

class GameSoundsTest : public AudioFixture {
  protected:
    void Load() {
        // The temporary stream closes at the end of this statement, so the scene file is complete
        // before LoadSceneNow asks for it.
        std::ofstream(dir / "Scenes/Sounds.json") << R"({"nodes": [{"name": "Sounds", "components": [
            {"type": "AudioSource"}, {"type": "GameSounds"}]}]})";
        engine->LoadSceneNow("Sounds");
        Tick(1);
    }
};

TEST_F(GameSoundsTest, EffectsOverlapOnTheOneSourceAtItsVolume) {
    Load();
    GameSounds::ChangeVolume(0.4f);
    EXPECT_EQ(GameSounds::source->Volume(), 0.4f);
    GameSounds::Play(config.sounds.carCrash);
    engine->Root().Find("Sounds")->Get<GameSounds>()->ButtonClicked();
    ASSERT_EQ(device->sounds.size(), 2u);
    EXPECT_EQ(device->sounds[0].clip, "Audio/Sounds/Crash.wav");
    EXPECT_EQ(device->sounds[1].clip, "Audio/Sounds/Click.wav");
    EXPECT_EQ(device->sounds[1].volume, 0.4f);
    EXPECT_FALSE(device->sounds[1].loop);
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(GameSoundsTest, SoundsOffPlaysNothingAndChangeVolumeLogs) {
    // The changed setting is published before Load, so the component already starts with sounds
    // off.
    config.general.soundsActive = false;
    Publish();
    Load();
    GameSounds::Play(config.sounds.carCrash);
    engine->Root().Find("Sounds")->Get<GameSounds>()->ButtonClicked();
    GameSounds::ChangeVolume(0.4f);
    EXPECT_TRUE(device->sounds.empty());
    EXPECT_EQ(GameSounds::source->Volume(), 1.0f);
    EXPECT_EQ(log.Texts(),
              std::vector<std::string>{"ERROR <b>(Sounds)</b> Error: Can't change sounds volume because "
                                       "sounds are disabled in settings."});
}

} // namespace
} // namespace velmora::test
