/*
 * Stands in for real sound output by keeping a table of voices and one music record, and reporting
 * starts and music volume changes as text lines. Nothing advances over time: whether something
 * still plays is worked out on each query from its start time, its clip's length and the clock.
 */
#include "platform/audio/TraceAudioDevice.h"

#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstdio>

namespace platform {

TraceAudioDevice::TraceAudioDevice(Sink sink, std::function<double()> clock)
    : sink(std::move(sink)), clock(std::move(clock)) {}

void TraceAudioDevice::Emit(const std::string& line) const {
    if (sink) {
        sink(line);
    }
}

std::string TraceAudioDevice::Volume(float volume) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(std::clamp(volume, 0.0f, 1.0f)));
    return text;
}

// With start 10.0 and length 2.5 a clip plays at 12.4 and is over at 12.5. A loop ends only by
// being stopped or replaced.
bool TraceAudioDevice::Playing(const Voice& v) const {
    if (v.stopped) {
        return false;
    }
    if (v.loop) {
        return true;
    }
    return clock && clock() - v.start < v.length;
}

// An unreadable file reports -1, which becomes 0, so its sound is over at once unless it loops.
double TraceAudioDevice::LengthOf(const std::filesystem::path& file) {
    return std::max(AudioClip::CachedLengthOfFile(file), 0.0);
}

int TraceAudioDevice::PlaySound(const std::string& clip, const std::filesystem::path& file, float volume,
                                bool loop) {
    Emit("SOUND " + clip);
    // Finished voices are forgotten so a long session does not grow the table.
    std::erase_if(voices, [this](const auto& entry) { return !Playing(entry.second); });
    double length = LengthOf(file);
    // Numbers start at 1, leaving 0 to mean no voice.
    int voice = nextVoice++;
    voices[voice] = Voice{clip, clock ? clock() : 0.0, length, loop, std::clamp(volume, 0.0f, 1.0f), false};
    return voice;
}

void TraceAudioDevice::SetSoundVolume(int voice, float volume) {
    auto it = voices.find(voice);
    if (it != voices.end()) {
        it->second.volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

void TraceAudioDevice::StopSound(int voice) {
    voices.erase(voice);
}

bool TraceAudioDevice::IsSoundPlaying(int voice) const {
    auto it = voices.find(voice);
    return it != voices.end() && Playing(it->second);
}

float TraceAudioDevice::SoundVolume(int voice) const {
    auto it = voices.find(voice);
    return it == voices.end() ? 0.0f : it->second.volume;
}

void TraceAudioDevice::PlayMusic(const std::string& clip, const std::filesystem::path& file, float volume,
                                 bool loop) {
    double length = LengthOf(file);
    music = Voice{clip, clock ? clock() : 0.0, length, loop, std::clamp(volume, 0.0f, 1.0f), false};
    Emit("MUSIC " + clip + " " + Volume(music.volume));
}

void TraceAudioDevice::SetMusicVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    // Compares the printed texts, so a slow fade does not flood the trace: 0.501 to 0.504 stays
    // "0.50" and emits nothing, while 0.504 to 0.506 emits "0.51". The exact value is stored
    // either way. Before the first PlayMusic the clip is empty and no line is emitted.
    bool shownChange = Volume(volume) != Volume(music.volume);
    music.volume = volume;
    if (shownChange && !music.clip.empty()) {
        Emit("MUSIC " + music.clip + " " + Volume(volume));
    }
}

// Only the flag changes; the clip name and volume stay readable afterwards.
void TraceAudioDevice::StopMusic() {
    music.stopped = true;
}

bool TraceAudioDevice::IsMusicPlaying() const {
    return Playing(music);
}

} // namespace platform
