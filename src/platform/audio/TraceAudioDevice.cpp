#include "platform/audio/TraceAudioDevice.h"

#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstdio>

namespace platform {

TraceAudioDevice::TraceAudioDevice(Sink sink, std::function<double()> clock)
    : sink_(std::move(sink)), clock_(std::move(clock)) {}

void TraceAudioDevice::Emit(const std::string& line) const {
    if (sink_) {
        sink_(line);
    }
}

std::string TraceAudioDevice::Volume(float volume) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(std::clamp(volume, 0.0f, 1.0f)));
    return text;
}

bool TraceAudioDevice::Playing(const Voice& v) const {
    if (v.stopped) {
        return false;
    }
    if (v.loop) {
        return true;
    }
    return clock_ && clock_() - v.start < v.length;
}

double TraceAudioDevice::LengthOf(const std::filesystem::path& file) {
    return std::max(AudioClip::CachedLengthOfFile(file), 0.0);
}

int TraceAudioDevice::PlaySound(const std::string& clip, const std::filesystem::path& file, float volume,
                                bool loop) {
    Emit("SOUND " + clip);
    // Finished voices are forgotten so a long session does not grow the table.
    std::erase_if(voices_, [this](const auto& entry) { return !Playing(entry.second); });
    double length = LengthOf(file);
    int voice = nextVoice_++;
    voices_[voice] =
        Voice{clip, clock_ ? clock_() : 0.0, length, loop, std::clamp(volume, 0.0f, 1.0f), false};
    return voice;
}

void TraceAudioDevice::SetSoundVolume(int voice, float volume) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) {
        it->second.volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

void TraceAudioDevice::StopSound(int voice) {
    voices_.erase(voice);
}

bool TraceAudioDevice::IsSoundPlaying(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && Playing(it->second);
}

float TraceAudioDevice::SoundVolume(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.volume;
}

void TraceAudioDevice::PlayMusic(const std::string& clip, const std::filesystem::path& file, float volume,
                                 bool loop) {
    double length = LengthOf(file);
    music_ = Voice{clip, clock_ ? clock_() : 0.0, length, loop, std::clamp(volume, 0.0f, 1.0f), false};
    Emit("MUSIC " + clip + " " + Volume(music_.volume));
}

void TraceAudioDevice::SetMusicVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    bool shownChange = Volume(volume) != Volume(music_.volume);
    music_.volume = volume;
    if (shownChange && !music_.clip.empty()) {
        Emit("MUSIC " + music_.clip + " " + Volume(volume));
    }
}

void TraceAudioDevice::StopMusic() {
    music_.stopped = true;
}

bool TraceAudioDevice::IsMusicPlaying() const {
    return Playing(music_);
}

} // namespace platform
