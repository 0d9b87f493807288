#include "audio/GameMusic.h"

#include "menus/StartMenu.h"
#include "tests/audio/AudioFixture.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/Node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

class GameMusicTest : public AudioFixture {
  protected:
    // The music node as the game's scene has it: a looping music source that starts silent.
    void Load(float musicVolume) {
        prefs.SetFloat("MusicVolume", musicVolume);
        Write("Scenes/Music.json", R"({"nodes": [{"name": "Music", "components": [
            {"type": "AudioSource", "music": true, "loop": true, "volume": 0},
            {"type": "GameMusic"}]}]})");
        engine->LoadSceneNow("Music");
        Tick(1); // first activation: the first music request
    }
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(dir / relative) << text;
    }
    GameMusic& Music() { return *engine->Root().Find("Music")->Get<GameMusic>(); }
    float Volume() { return GameMusic::source->Volume(); }

    struct Change {
        double time;
        float volume;
    };
    // Runs the request and follows the volume for `seconds`, one entry per change (the first is the
    // volume right after the request).
    std::vector<Change> Follow(const std::function<void()>& request, float seconds) {
        std::vector<Change> changes;
        float before = Volume();
        request();
        if (Volume() != before) {
            changes.push_back({engine->Time(), Volume()});
        }
        for (int i = 0; i < static_cast<int>(seconds / kTick); ++i) {
            float last = Volume();
            Tick(1);
            if (Volume() != last) {
                changes.push_back({engine->Time(), Volume()});
            }
        }
        return changes;
    }
    std::vector<std::string> Clips() const {
        std::vector<std::string> clips;
        for (const auto& start : device->music) {
            clips.push_back(start.clip);
        }
        return clips;
    }
};

TEST_F(GameMusicTest, CrossFadeStepsDownToSilenceSwitchesAndStepsUpToTheMusicVolume) {
    struct Case {
        float from;
        float musicVolume;
        std::vector<float> down;
        std::vector<float> up;
    };
    // Five steps of a fifth of the music volume each way; where float arithmetic leaves a remainder
    // above 0 after the fifth step down (3e-8 here), a sixth one takes it to 0.
    const Case cases[] = {
        {1.0f, 1.0f, {0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f}, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}},
        {1.0f,
         0.5f,
         {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f},
         {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}},
        {0.3f, 1.0f, {0.1f, 0.0f}, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}},
        {0.0f, 1.0f, {}, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}},
        // A music volume of 0 still fades out, in five steps from wherever it is, and ends silent.
        {1.0f, 0.0f, {0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f}, {}},
        {0.5f, 0.0f, {0.4f, 0.3f, 0.2f, 0.1f, 0.0f, 0.0f}, {}},
        // The fade-in never passes the music volume, whatever float steps leave behind.
        {0.0f, 0.7f, {}, {0.14f, 0.28f, 0.42f, 0.56f, 0.7f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + " to " + std::to_string(c.musicVolume));
        Load(c.musicVolume);
        Run(2.0f); // the menu music has faded in
        GameMusic::source->SetVolume(c.from);
        size_t startsBefore = device->music.size();
        std::vector<Change> changes = Follow([this] { Music().StartPauseMusic(); }, 3.0f);

        std::vector<float> expected = c.down;
        expected.insert(expected.end(), c.up.begin(), c.up.end());
        ASSERT_EQ(changes.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(changes[i].volume, expected[i], 1e-5f) << "step " << i;
            if (i > 0) { // one step every 0.1 s, at frame granularity
                EXPECT_NEAR(changes[i].time - changes[i - 1].time, 0.1, kTick + 1e-6);
            }
        }
        EXPECT_NEAR(Volume(), c.musicVolume, 1e-6f);
        // The clip switches once, while silent, and plays from its start.
        ASSERT_EQ(device->music.size(), startsBefore + 1);
        EXPECT_EQ(device->music.back().clip, "Audio/Music/Pause.wav");
        EXPECT_EQ(device->music.back().volume, 0.0f);
        EXPECT_TRUE(device->IsMusicPlaying());
    }
}

TEST_F(GameMusicTest, ANewRequestReplacesTheRunningFadeAndEarlierSchedulesStay) {
    Load(1.0f);
    Run(2.0f);
    ASSERT_EQ(Clips(), std::vector<std::string>{"Audio/Music/Menu.wav"});
    const double request = engine->Time();
    // Schedules the next song for when the first song (1 s), starting after the menu clip's 0.6 s fade-out,
    // has played to its last fade-out: 1 s from now.
    Music().StartGameMusic();
    Tick(6);
    EXPECT_NEAR(Volume(), 0.6f, 1e-5f);
    std::vector<Change> changes = Follow([this] { Music().StartPauseMusic(); }, 0.8f);
    ASSERT_GE(changes.size(), 3u);
    EXPECT_NEAR(changes[0].volume, 0.4f, 1e-5f); // from where the replaced fade had got to
    EXPECT_NEAR(changes[1].volume, 0.2f, 1e-5f);
    EXPECT_NEAR(changes[2].volume, 0.0f, 1e-6f);
    EXPECT_EQ(Clips(), (std::vector<std::string>{"Audio/Music/Menu.wav", "Audio/Music/Pause.wav"}));
    EXPECT_NEAR(Volume(), 1.0f, 1e-6f);

    // Pausing did not cancel the schedule: the next song comes, after the pause music's fade-out.
    while (engine->Time() < request + 1.0 + 1.0) {
        Tick(1);
    }
    ASSERT_EQ(device->music.size(), 3u);
    EXPECT_EQ(device->music[2].clip, "Audio/Music/Song1.wav");
    EXPECT_NEAR(device->music[2].time, request + 1.0 + 0.6, 0.1);
}

TEST_F(GameMusicTest, SongsFollowInOrderEachStartingAsTheOneBeforeEnds) {
    StartMenu::restarted = true;
    Load(1.0f);
    Run(10.5f);
    // Song lengths 1, 2 and 4 s. Each request is timed by the song it starts, so that the next fade-out
    // (about 0.6 s) ends just as that song does: songs play back to back, none cut short, no silence.
    struct Expected {
        const char* clip;
        double time;
    };
    const Expected expected[] = {{"Audio/Music/Song0.wav", 0.02}, {"Audio/Music/Song1.wav", 1.02},
                                 {"Audio/Music/Song2.wav", 3.02}, {"Audio/Music/Song0.wav", 7.02},
                                 {"Audio/Music/Song1.wav", 8.02}, {"Audio/Music/Song2.wav", 10.02}};
    ASSERT_EQ(device->music.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(device->music[i].clip, expected[i].clip) << i;
        EXPECT_NEAR(device->music[i].time, expected[i].time, 0.15) << i;
    }
    // Sequential play switches the source's looping off, so only the very first start loops.
    EXPECT_TRUE(device->music[0].loop);
    EXPECT_FALSE(device->music[1].loop);
}

TEST_F(GameMusicTest, ASongStillOnItsWayTimesTheNextOneFromItsArrival) {
    // Song0 (1 s) is downloading when the run starts; it plays (here at once: the recording device does
    // not wait) but its end is not known until it has arrived, at 2 s.
    const std::filesystem::path song0 = dir / "Audio/Music/Song0.wav";
    engine->ExpectFile(song0);
    StartMenu::restarted = true;
    Load(1.0f);
    Run(2.0f);
    EXPECT_EQ(Clips(), std::vector<std::string>{"Audio/Music/Song0.wav"}); // nothing timed by a guess
    engine->FileArrived(song0);
    Run(1.5f);
    // Song1 follows as Song0 ends, a second after its arrival (within the look-up's quarter second).
    ASSERT_EQ(Clips(), (std::vector<std::string>{"Audio/Music/Song0.wav", "Audio/Music/Song1.wav"}));
    EXPECT_NEAR(device->music[1].time, 3.0, 0.3);
    EXPECT_TRUE(log.lines.empty());

    // A song that never arrives stops the playlist there, quietly.
    const std::filesystem::path song2 = dir / "Audio/Music/Song2.wav";
    engine->ExpectFile(song2);
    Run(10.0f);
    EXPECT_EQ(Clips().back(), "Audio/Music/Song2.wav");
    EXPECT_EQ(Clips().size(), 3u);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(GameMusicTest, LoopSongNeverSchedulesAndMenuMusicPlaysAtANormalStart) {
    config.music.loopSong = true;
    Publish();
    StartMenu::restarted = true;
    Load(1.0f);
    Run(20.0f);
    EXPECT_EQ(Clips(), std::vector<std::string>{"Audio/Music/Song0.wav"});
    EXPECT_TRUE(GameMusic::source->loop);

    StartMenu::restarted = false;
    Load(1.0f);
    Run(20.0f);
    EXPECT_EQ(Clips(), (std::vector<std::string>{"Audio/Music/Song0.wav", "Audio/Music/Menu.wav"}));
}

TEST_F(GameMusicTest, ShufflePicksAnySongAgainAndAgain) {
    WriteWav("Audio/Music/A.wav", 1.0);
    WriteWav("Audio/Music/B.wav", 1.0);
    WriteWav("Audio/Music/C.wav", 1.0);
    config.music.gameMusic = {"Audio/Music/A.wav", "Audio/Music/B.wav", "Audio/Music/C.wav"};
    config.music.shuffleSongs = true;
    Publish();
    StartMenu::restarted = true;
    Load(1.0f);
    Run(30.0f);
    ASSERT_GE(device->music.size(), 25u); // one change a second
    std::set<std::string> seen;
    bool repeated = false;
    for (size_t i = 0; i < device->music.size(); ++i) {
        seen.insert(device->music[i].clip);
        repeated = repeated || (i > 0 && device->music[i].clip == device->music[i - 1].clip);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Audio/Music/A.wav", "Audio/Music/B.wav", "Audio/Music/C.wav"}));
    EXPECT_TRUE(repeated);
}

TEST_F(GameMusicTest, StopMusicLeavesTheClipPlayingSilentAndTheNextRequestFadesInFromZero) {
    Load(1.0f);
    Run(2.0f);
    std::vector<Change> out = Follow([this] { Music().StopMusic(); }, 2.0f);
    ASSERT_EQ(out.size(), 6u); // 1.0 to 0 in steps of 0.2, the last taking the float remainder
    EXPECT_EQ(Volume(), 0.0f);
    EXPECT_TRUE(device->IsMusicPlaying());
    EXPECT_EQ(device->MusicClip(), "Audio/Music/Menu.wav");

    std::vector<Change> in = Follow([this] { Music().StartPauseMusic(); }, 2.0f);
    ASSERT_EQ(in.size(), 5u);
    EXPECT_NEAR(in[0].volume, 0.2f, 1e-6f); // switched at once, no fade-out
    EXPECT_EQ(device->MusicClip(), "Audio/Music/Pause.wav");
}

TEST_F(GameMusicTest, ChangeVolumeSetsTheSourceOrLogsWhenMusicIsOff) {
    Load(1.0f);
    Run(2.0f);
    GameMusic::ChangeVolume(0.25f);
    EXPECT_EQ(Volume(), 0.25f);
    EXPECT_EQ(device->MusicVolume(), 0.25f);
    EXPECT_TRUE(log.Texts().empty());

    config.general.musicActive = false;
    Publish();
    GameMusic::ChangeVolume(0.75f);
    EXPECT_EQ(Volume(), 0.25f);
    EXPECT_EQ(log.Texts(),
              std::vector<std::string>{"ERROR <b>(Music)</b> Error: Can't change music volume because "
                                       "music is disabled in settings."});
    Music().StartGameMusic();
    Music().StartMenuMusic();
    Music().StartPauseMusic();
    Music().StopMusic();
    Run(2.0f);
    EXPECT_EQ(device->music.size(), 1u);
    EXPECT_EQ(Volume(), 0.25f);
}

TEST_F(GameMusicTest, MusicOffAtLoadPlaysNothingAndAReloadDropsTheOldSource) {
    config.general.musicActive = false;
    Publish();
    Load(1.0f);
    Run(5.0f);
    EXPECT_TRUE(device->music.empty());

    Write("Scenes/Empty.json", R"({"nodes": [{"name": "Nothing"}]})");
    engine->LoadSceneNow("Empty");
    EXPECT_EQ(GameMusic::source, nullptr);
    config.general.musicActive = true;
    Publish();
    GameMusic::ChangeVolume(0.5f); // no source left to reach: nothing happens
    Tick(1);
}

} // namespace
} // namespace velmora::test
