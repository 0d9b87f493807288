/*
 * A scene component that turns its fields into calls on the engine's audio device. Play, SetVolume
 * and Stop take one of two routes: the device's single music track, or a voice of the source's
 * own. One-shots run beside either route, and their voices are kept in a list so that later volume
 * changes and Stop still reach them. Methods that sound something look the device up first and do
 * nothing without one.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
const Registration<AudioSource> registration{
    "AudioSource", [](auto& t) {
        t.Field("clip", &AudioSource::clip);
        t.Field("volume", &AudioSource::volume);
        t.Field("loop", &AudioSource::loop);
        t.Field("playOnEnable", &AudioSource::playOnEnable);
        t.Field("music", &AudioSource::music);
        t.Op("Play", &AudioSource::Play);
        t.Op("Stop", &AudioSource::Stop);
        t.Op("SetVolume", &AudioSource::SetVolume);
        t.Op("SetClip", &AudioSource::SetClip);
        // The cast picks the one-argument overload, so the op plays at scale 1.
        t.Op("PlayOneShot",
             static_cast<void (AudioSource::*)(const std::string&)>(&AudioSource::PlayOneShot));
    }};

// std::clamp would pass NaN through, since every comparison with it is false; it becomes silence
// here.
float Clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
} // namespace

AudioDevice* AudioSource::Device() const {
    return InScene() ? GetEngine().services.audio : nullptr;
}

// The field is public and registered, so it can be written without SetVolume; clamping on reading
// covers that.
float AudioSource::Volume() const {
    return Clamp01(volume);
}

void AudioSource::SetVolume(float value) {
    volume = Clamp01(value);
    AudioDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    if (music) {
        // A music source that has not started the track leaves its volume alone, as the device has
        // only one.
        if (musicStarted) {
            device->SetMusicVolume(volume);
        }
    } else if (voice != 0) {
        device->SetSoundVolume(voice, volume);
    }
    // Finished one-shots are dropped here and in PlayOneShot, so the list stays short without a
    // per-frame update.
    std::erase_if(oneShots, [device](const auto& shot) { return !device->IsSoundPlaying(shot.first); });
    for (const auto& [shotVoice, scale] : oneShots) {
        device->SetSoundVolume(shotVoice, Clamp01(volume * scale));
    }
}

// An empty clip returns early and leaves whatever is playing untouched.
void AudioSource::Play() {
    AudioDevice* device = Device();
    if (device == nullptr || clip.empty()) {
        return;
    }
    std::filesystem::path file = AudioClip::File(GetEngine().resources, clip);
    if (music) {
        device->PlayMusic(clip, file, Volume(), loop);
        musicStarted = true;
        return;
    }
    // Without this stop the old voice would play on with its number lost, and a looping one could
    // no longer be stopped.
    if (voice != 0) {
        device->StopSound(voice);
    }
    voice = device->PlaySound(clip, file, Volume(), loop);
}

void AudioSource::PlayOneShot(const std::string& oneShot, float volumeScale) {
    AudioDevice* device = Device();
    if (device == nullptr || oneShot.empty()) {
        return;
    }
    std::erase_if(oneShots, [device](const auto& shot) { return !device->IsSoundPlaying(shot.first); });
    // The scale may exceed 1; only the product is clamped. It is stored apart from the volume:
    // scale 1.5 at volume 0.5 gives 0.75, and SetVolume(0.2) later gives 0.3.
    float scale = std::isnan(volumeScale) ? 0.0f : std::max(volumeScale, 0.0f);
    int shotVoice = device->PlaySound(oneShot, AudioClip::File(GetEngine().resources, oneShot),
                                      Clamp01(Volume() * scale), false);
    if (shotVoice != 0) {
        oneShots.emplace_back(shotVoice, scale);
    }
}

void AudioSource::Stop() {
    AudioDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    if (music && musicStarted) {
        device->StopMusic();
    }
    musicStarted = false;
    if (voice != 0) {
        device->StopSound(voice);
        voice = 0;
    }
    for (const auto& shot : oneShots) {
        device->StopSound(shot.first);
    }
    oneShots.clear();
}

bool AudioSource::IsPlaying() const {
    AudioDevice* device = Device();
    if (device == nullptr) {
        return false;
    }
    if (music) {
        return musicStarted && device->IsMusicPlaying();
    }
    return voice != 0 && device->IsSoundPlaying(voice);
}

void AudioSource::OnEnable() {
    if (playOnEnable) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

} // namespace platform
