#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/TraceAudioDevice.h"
#include "platform/audio/internal/MixerAudioDevice.h"
#include "platform/engine/Engine.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/Probe.h"
#include "tests/platform/audio/AudioFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace platform::test {
namespace {

class AudioTest : public EngineFixture {
  protected:
    // The base set-up runs first because the files go into its dir and the device reads its
    // engine. The clock is a callback, so the device sees the time of the moment it asks, not that
    // of its creation.
    void SetUp() override {
        EngineFixture::SetUp();
        WriteWav(dir / "Audio/Blip.wav", 0.5);
        WriteWav(dir / "Audio/Song.wav", 2.0, 44100, 2);
        trace = std::make_unique<TraceAudioDevice>([this](const std::string& line) { lines.push_back(line); },
                                                   [this] { return engine->Time(); });
        engine->services.audio = trace.get();
    }
    // Each call adds a new child node, so two sources in one test share no state. The clip is set
    // after Add, so playOnEnable has to be tested by switching the node off and on again.
    AudioSource& Source(const std::string& clip, bool music = false) {
        auto& s = engine->Root().CreateChild("Source").Add<AudioSource>();
        s.clip = clip;
        s.music = music;
        return s;
    }
    // Advances the clock in 0.02 s ticks: 0.3 s gives 15 of them. Rounding keeps a product that
    // lands just under a whole number from losing a tick.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(std::lround(s * 50)); ++i) {
            engine->Tick(0.02f);
        }
    }

    // The engine gets a plain pointer to this device, while the fixture keeps ownership.
    std::unique_ptr<TraceAudioDevice> trace;
    std::vector<std::string> lines;
};

TEST_F(AudioTest, ClipLengthsComeFromTheFiles) {
    WriteOggHeaders(dir / "Audio/Vorbis.ogg", false, 44100, 44100 * 3 / 2);
    WriteOggHeaders(dir / "Audio/Opus.ogg", true, 44100, 48000 * 2 + 312, 312);
    // Songs of some hundred kilobytes: the length is read from their first and last pages only, and a
    // stream whose last pages end no packet is read further back.
    WriteOggHeaders(dir / "Audio/LongVorbis.ogg", false, 44100, 44100 * 90, 0, 1000);
    WriteOggHeaders(dir / "Audio/LongTail.ogg", false, 22050, 22050 * 30, 0, 100, 600);
    WriteWavWithChunks(dir / "Audio/Listed.wav");
    std::ofstream(dir / "Audio/Junk.ogg") << "not audio at all";
    std::ofstream(dir / "Audio/Short.wav") << "RIFF\x10\0\0\0WAVEfmt ";
    // Nothing to read as audio, and nothing that may block or read without end.
    std::filesystem::create_directories(dir / "Audio/Folder.wav");
    ASSERT_EQ(::mkfifo((dir / "Audio/Fifo.wav").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "Audio/Zero.wav");
    struct Case {
        const char* clip;
        double seconds;
    };
    const Case cases[] = {
        {"Audio/Blip", 0.5},     // the extension may be left out
        {"Audio/Song.wav", 2.0}, // stereo at 44.1 kHz
        {"Audio/Vorbis", 1.5},
        {"Audio/Vorbis.wav", 1.5}, // a clip named in the other format plays the file that is there
        {"Audio/Blip.ogg", 0.5},
        {"Audio/Opus.ogg", 2.0}, // Opus counts 48 kHz samples after its pre-skip
        {"Audio/LongVorbis", 90.0},
        {"Audio/LongTail", 30.0},
        {"Audio/Listed", 1.5}, // an odd-sized chunk (padded) before the format and another after it
        {"Audio/Junk.ogg", -1.0},
        {"Audio/Short.wav", -1.0},
        {"Audio/Missing", -1.0},
        {"", -1.0},
        {"Audio", -1.0}, // a folder is no clip
        {"Audio/Folder.wav", -1.0},
        {"Audio/Fifo.wav", -1.0},
        {"Audio/Zero.wav", -1.0},
        {"../../../../../../../../dev/zero", -1.0},
        {"/dev/zero", -1.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(AudioClip::LengthOfFile(AudioClip::File(engine->resources, c.clip)), c.seconds, 1e-4)
            << c.clip;
    }
    EXPECT_FLOAT_EQ(AudioClip::Length(*engine, "Audio/Song"), 2.0f);
    EXPECT_FLOAT_EQ(AudioClip::Length(*engine, "Audio/Missing"), 0.0f);
    EXPECT_FLOAT_EQ(AudioClip::Length(*engine, "Audio/Missing"), 0.0f);
    ASSERT_EQ(log.Texts().size(), 1u); // a bad clip is reported once
    EXPECT_NE(log.Texts()[0].find("Audio/Missing"), std::string::npos);
}

TEST_F(AudioTest, VolumeStaysWithinZeroToOneAndReachesWhatPlays) {
    auto& effects = Source("Audio/Blip");
    struct Case {
        float set;
        float kept;
    };
    // NaN is listed because it fails every comparison, so a plain pair of range checks could let
    // it through; it must come out as 0.
    const Case cases[] = {
        {0.35f, 0.35f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {1.0f, 1.0f},   {0.0f, 0.0f}, {0.8f, 0.8f}};
    for (const auto& c : cases) {
        effects.SetVolume(c.set);
        EXPECT_FLOAT_EQ(effects.Volume(), c.kept) << c.set;
    }
    // The field bypasses SetVolume, so the limit has to be applied again when the volume is read.
    effects.volume = 3.0f; // written straight into the field by data or code
    EXPECT_FLOAT_EQ(effects.Volume(), 1.0f);

    effects.SetVolume(0.5f);
    // Starts at 0.5 × 0.5 = 0.25. Raising the source to 0.8 afterwards must give 0.8 × 0.5 = 0.4
    // on the sound already playing.
    effects.PlayOneShot("Audio/Song", 0.5f);
    effects.SetVolume(0.8f);
    EXPECT_EQ(lines, std::vector<std::string>{"SOUND Audio/Song"});
    EXPECT_FLOAT_EQ(trace->SoundVolume(1), 0.4f); // the one-shot keeps its scale

    // Music: fading steps are traced with the volume the track is set to.
    auto& music = Source("Audio/Song", true);
    music.SetVolume(0.8f);
    music.Play();
    // Steps through 0.6, 0.4, 0.2, about 0 and about -0.2. The last two both end up as 0.00, yet
    // one line is expected for them, so a volume that does not change is not traced again.
    for (float v = 0.6f; v > -0.3f; v -= 0.2f) {
        music.SetVolume(v);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"SOUND Audio/Song", "MUSIC Audio/Song 0.80",
                                               "MUSIC Audio/Song 0.60", "MUSIC Audio/Song 0.40",
                                               "MUSIC Audio/Song 0.20", "MUSIC Audio/Song 0.00"}));
    EXPECT_FLOAT_EQ(trace->MusicVolume(), 0.0f);
}

TEST_F(AudioTest, PlayRestartsOneShotsOverlapAndStopOrDisableEndsBoth) {
    auto& source = Source("Audio/Blip");
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    Seconds(0.3f);
    source.Play(); // from the start again
    Seconds(0.3f);
    EXPECT_TRUE(source.IsPlaying());
    source.PlayOneShot("Audio/Song");
    source.PlayOneShot("Audio/Song");
    Seconds(0.3f);
    EXPECT_FALSE(source.IsPlaying()); // 0.6 s after the restart of a 0.5 s clip; one-shots not counted
    EXPECT_EQ(lines, (std::vector<std::string>{"SOUND Audio/Blip", "SOUND Audio/Blip", "SOUND Audio/Song",
                                               "SOUND Audio/Song"}));
    // Sounds are numbered from 1 in the order they start: the two Blip plays took 1 and 2. Song
    // lasts 2 s, so both copies are still running after 0.3 s.
    EXPECT_TRUE(trace->IsSoundPlaying(3) && trace->IsSoundPlaying(4));
    source.Stop();
    EXPECT_FALSE(trace->IsSoundPlaying(3) || trace->IsSoundPlaying(4));

    source.loop = true;
    source.Play();
    // Four times the length of the 0.5 s clip, so only looping can keep it playing.
    Seconds(2.0f);
    EXPECT_TRUE(source.IsPlaying());
    source.GetNode().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());

    // Play on enable; nothing at all without a device.
    source.playOnEnable = true;
    source.GetNode().SetActive(true);
    EXPECT_TRUE(source.IsPlaying());
    engine->services.audio = nullptr;
    source.Play();
    source.PlayOneShot("Audio/Blip");
    EXPECT_FALSE(source.IsPlaying());
    // Four lines from before, one from the looping play and one from the play on enable; the two
    // calls without a device add none.
    EXPECT_EQ(lines.size(), 6u);
}

TEST_F(AudioTest, MixerPlaysThroughTheDummyDriverAndReportsBadClipsOnce) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    MixerAudioDevice mixer(log);
    ASSERT_TRUE(mixer.IsOpen());
    EXPECT_EQ(mixer.Driver(), "dummy");
    engine->services.audio = &mixer;

    auto& source = Source("Audio/Song");
    source.loop = true;
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    source.SetVolume(0.25f);
    source.PlayOneShot("Audio/Blip");
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());

    auto& music = Source("Audio/Song.wav", true);
    music.loop = true;
    music.Play();
    EXPECT_TRUE(music.IsPlaying());
    mixer.SetPaused(true);
    mixer.SetPaused(false);
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());

    // A real Ogg Vorbis song, under the WAV name the data uses, streams from its file while it plays.
    std::filesystem::copy_file(std::filesystem::path(VELMORA_RESOURCES) / "Audio/Music/Pause.ogg",
                               dir / "Audio/Tune.ogg");
    auto& tune = Source("Audio/Tune.wav", true);
    tune.Play();
    EXPECT_TRUE(tune.IsPlaying());
    SDL_Delay(50); // the mixer's thread decodes from the stream meanwhile
    EXPECT_TRUE(tune.IsPlaying());
    tune.Stop();

    source.clip = "Audio/Nothing";
    source.Play();
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    ASSERT_EQ(log.Texts().size(), 1u) << log.Texts().back();
    EXPECT_NE(log.Texts()[0].find("Audio/Nothing"), std::string::npos);
    engine->services.audio = nullptr;
}

TEST_F(AudioTest, FilesOnTheirWayPlayOnceTheyArriveWithoutAnError) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    MixerAudioDevice mixer(log);
    ASSERT_TRUE(mixer.IsOpen());
    engine->services.audio = &mixer;
    const std::filesystem::path tune = dir / "Audio/Tune.ogg";
    const std::filesystem::path boom = dir / "Audio/Boom.wav";
    engine->ExpectFile(tune);
    engine->ExpectFile(dir / "Audio/../Audio/Boom.wav"); // the same file by another spelling

    // Named as WAV, the song is the Ogg file that is on its way; its length is not known yet.
    EXPECT_EQ(AudioClip::File(engine->resources, "Audio/Tune.wav"), tune);
    EXPECT_TRUE(AudioClip::Coming(*engine, "Audio/Tune.wav"));
    EXPECT_FALSE(AudioClip::Coming(*engine, "Audio/Song"));
    EXPECT_FLOAT_EQ(AudioClip::Length(*engine, "Audio/Tune.wav"), 0.0f);

    auto& music = Source("Audio/Tune.wav", true);
    music.Play();
    EXPECT_FALSE(music.IsPlaying()); // waiting, silently
    auto& sounds = Source("Audio/Boom");
    sounds.PlayOneShot("Audio/Boom");
    sounds.Play();
    EXPECT_FALSE(sounds.IsPlaying());

    // The song arrives: the music asked for starts, its length is known, the sound plays next time.
    std::filesystem::copy_file(std::filesystem::path(VELMORA_RESOURCES) / "Audio/Music/Pause.ogg", tune);
    WriteWav(boom, 0.5);
    engine->FileArrived(tune);
    engine->FileArrived(boom);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_GT(AudioClip::Length(*engine, "Audio/Tune.wav"), 1.0f);
    sounds.Play();
    EXPECT_TRUE(sounds.IsPlaying());
    music.Stop();

    // Music stopped or replaced while it waits does not start when its file comes.
    const std::filesystem::path late = dir / "Audio/Late.wav";
    engine->ExpectFile(late);
    auto& other = Source("Audio/Late", true);
    other.Play();
    other.Stop();
    WriteWav(late, 1.0);
    engine->FileArrived(late);
    EXPECT_FALSE(other.IsPlaying());
    EXPECT_TRUE(log.Texts().empty()) << log.Texts().front();
    engine->services.audio = nullptr;
}

} // namespace
} // namespace platform::test
