#pragma once

#include "config/Data.h"
#include "config/Initialization.h"
#include "menus/StartMenu.h"
#include "tests/fixtures/GameFixture.h"

#include "platform/audio/TraceAudioDevice.h"
#include "tests/platform/Probe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velmora::test {

// Plays nothing; records when each music clip and sound started, in game time.
class RecordingAudioDevice : public platform::TraceAudioDevice {
  public:
    explicit RecordingAudioDevice(std::function<double()> clock)
        : TraceAudioDevice({}, clock), clock(clock) {}

    struct Start {
        double time;
        std::string clip;
        float volume;
        bool loop;
    };
    std::vector<Start> music;
    std::vector<Start> sounds;

    void PlayMusic(const std::string& clip, const std::filesystem::path& file, float volume,
                   bool loop) override {
        music.push_back({clock(), clip, volume, loop});
        TraceAudioDevice::PlayMusic(clip, file, volume, loop);
    }
    int PlaySound(const std::string& clip, const std::filesystem::path& file, float volume,
                  bool loop) override {
        sounds.push_back({clock(), clip, volume, loop});
        return TraceAudioDevice::PlaySound(clip, file, volume, loop);
    }

  private:
    std::function<double()> clock;
};

// The game on a resources folder of the test's own, with a recording audio device and a configuration
// with music and sounds on; clips are silent WAV files of known length. Ticks of 0.02 s, one physics
// step each.
class AudioFixture : public GameFixture {
  protected:
    static constexpr float kTick = 0.02f;

    // No resources folder: the test's own.
    AudioFixture() : GameFixture({.resources = {}, .seed = 3, .fixedStep = kTick}) { frame = kTick; }

    void SetUp() override {
        GameFixture::SetUp();
        std::filesystem::create_directories(dir / "Scenes");
        WriteWav("Audio/Music/Menu.wav", 3.0);
        WriteWav("Audio/Music/Pause.wav", 3.0);
        WriteWav("Audio/Music/Song0.wav", 1.0);
        WriteWav("Audio/Music/Song1.wav", 2.0);
        WriteWav("Audio/Music/Song2.wav", 4.0);
        WriteWav("Audio/Sounds/Click.wav", 0.2);
        WriteWav("Audio/Sounds/Crash.wav", 0.5);

        device = std::make_unique<RecordingAudioDevice>([this] { return engine->Time(); });
        engine->services.audio = device.get();

        config.general.musicActive = true;
        config.general.soundsActive = true;
        config.music.gameMusic = {"Audio/Music/Song0.wav", "Audio/Music/Song1.wav", "Audio/Music/Song2.wav"};
        config.music.menuMusic = "Audio/Music/Menu.wav";
        config.music.pauseMusic = "Audio/Music/Pause.wav";
        config.sounds.buttonClick = "Audio/Sounds/Click.wav";
        config.sounds.carCrash = "Audio/Sounds/Crash.wav";
        Publish();
    }
    void TearDown() override {
        GameFixture::TearDown();
        device.reset();
    }

    // Hands the configuration as edited so far to the game.
    void Publish() { Initialization::data = std::make_shared<Data>(config); }

    // A silent 8-bit mono WAV at 100 bytes a second.
    void WriteWav(const std::string& relative, double seconds) {
        std::filesystem::create_directories((dir / relative).parent_path());
        std::ofstream out(dir / relative, std::ios::binary);
        auto u32 = [&out](uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                out.put(static_cast<char>((v >> (8 * i)) & 0xff));
            }
        };
        auto u16 = [&out](uint16_t v) {
            out.put(static_cast<char>(v & 0xff));
            out.put(static_cast<char>(v >> 8));
        };
        const auto bytes = static_cast<uint32_t>(seconds * 100.0);
        out.write("RIFF", 4);
        u32(36 + bytes);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);   // PCM
        u16(1);   // mono
        u32(100); // samples a second
        u32(100); // bytes a second
        u16(1);   // block size
        u16(8);   // bits a sample
        out.write("data", 4);
        u32(bytes);
        out << std::string(bytes, static_cast<char>(0x80));
    }

    std::unique_ptr<RecordingAudioDevice> device;
    // The configuration Publish hands to the game, a copy each time.
    Data config;
};

} // namespace velmora::test
