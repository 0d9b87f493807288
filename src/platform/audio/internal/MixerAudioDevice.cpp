/*
 * Plays audio through SDL_mixer. Sound effects are decoded whole and run on mixer channels, while
 * music is streamed from a file image held in memory; both are loaded on first use and cached by
 * clip name. Callers hold voice numbers, not channels, because the mixer reuses channels: a table
 * records which voice last started on each channel, and calls on a voice go through that lookup.
 * If no device could be opened, calls do nothing and report nothing playing.
 */
#include "platform/audio/internal/MixerAudioDevice.h"

#include "platform/scene/ResourceFile.h"
#include "platform/services/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int kChannels = 32;
constexpr int kMaxChannels = 256;

// Maps 0..1 to the mixer's 0..128, rounding to the nearest step: 0.5 gives 64 and 0.3 gives 38.
// NaN is caught first because clamp would let it through to the rounding.
int MixVolume(float volume) {
    if (std::isnan(volume)) {
        return 0;
    }
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Leaves nothing initialised on failure, so that a second call starts the audio subsystem afresh
// and picks its driver again.
bool OpenMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

} // namespace

MixerAudioDevice::MixerAudioDevice(Log& log) : log(log) {
    open = Open();
}

bool MixerAudioDevice::Open() {
    Mix_Init(MIX_INIT_OGG);
    if (!OpenMixer()) {
        log.Error(std::string("No sound device (") + SDL_GetError() + "); continuing without sound");
        // SDL reads this variable when the audio subsystem starts, so it must be set before the
        // retry. The dummy driver consumes audio without output, so clips still run their course
        // and end.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!OpenMixer()) {
            log.Error(std::string("Cannot open the dummy audio driver: ") + SDL_GetError());
            Mix_Quit();
            return false;
        }
    }
    Mix_AllocateChannels(kChannels);
    // One entry per mixer channel, indexed by channel number; 0 marks a channel that has not been
    // used.
    channelVoice.assign(kChannels, 0);
    return true;
}

MixerAudioDevice::~MixerAudioDevice() {
    if (!open) {
        return;
    }
    // Playback is halted before anything is freed, and chunks and streams are freed while the
    // mixer is still open. The audio subsystem, opened first, is closed last.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [clip, chunk] : chunks) {
        if (chunk != nullptr) {
            Mix_FreeChunk(chunk);
        }
    }
    for (auto& [clip, stream] : music) {
        if (stream != nullptr) {
            Mix_FreeMusic(stream);
        }
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string MixerAudioDevice::Driver() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name != nullptr ? name : "";
}

Mix_Chunk* MixerAudioDevice::Chunk(const std::string& clip, const std::filesystem::path& file) {
    auto it = chunks.find(clip);
    if (it != chunks.end()) {
        return it->second;
    }
    std::string bytes;
    std::string why;
    bool read = ReadResourceFile(file, bytes, why);
    // Decoded whole at once, so the bytes may go right after.
    Mix_Chunk* chunk =
        read ? Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1) : nullptr;
    if (!read) {
        log.Error("Cannot load audio clip " + clip + ": " + file.string() + ": " + why);
    } else if (chunk == nullptr) {
        log.Error("Cannot load audio clip " + clip + ": " + Mix_GetError());
    }
    chunks[clip] = chunk; // a failure is remembered and logged once
    return chunk;
}

_Mix_Music* MixerAudioDevice::Music(const std::string& clip, const std::filesystem::path& file) {
    auto it = music.find(clip);
    if (it != music.end()) {
        return it->second;
    }
    // The entry must outlive the stream, so it is removed only when loading fails.
    std::string& bytes = musicBytes[clip]; // music streams from these bytes while it plays: kept
    std::string why;
    bool read = ReadResourceFile(file, bytes, why);
    Mix_Music* loaded =
        read ? Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1) : nullptr;
    if (!read) {
        log.Error("Cannot load music clip " + clip + ": " + file.string() + ": " + why);
    } else if (loaded == nullptr) {
        log.Error("Cannot load music clip " + clip + ": " + Mix_GetError());
    }
    if (loaded == nullptr) {
        musicBytes.erase(clip);
    }
    // Null is stored too, so a clip that failed is neither read nor logged again.
    music[clip] = loaded;
    return loaded;
}

int MixerAudioDevice::PlaySound(const std::string& clip, const std::filesystem::path& file, float volume,
                                bool loop) {
    if (!open) {
        return 0;
    }
    Mix_Chunk* chunk = Chunk(clip, file);
    if (chunk == nullptr) {
        return 0;
    }
    // Channel -1 asks for any free one. The last argument counts repeats after the first play: 0
    // plays once, -1 loops without end.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // The pool doubles from 32 through 64 and 128 to 256. With 256 sounds running the next one is
    // dropped and returns 0.
    if (channel < 0 && static_cast<int>(channelVoice.size()) < kMaxChannels) {
        // Every channel busy: add more rather than drop the sound.
        int count = Mix_AllocateChannels(static_cast<int>(channelVoice.size()) * 2);
        // Sized by what the mixer reports, so the table matches its channels; new entries start at
        // 0.
        channelVoice.resize(static_cast<size_t>(count), 0);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) {
        return 0;
    }
    // A channel keeps the volume of its previous sound, so it is set for each start.
    Mix_Volume(channel, MixVolume(volume));
    int voice = nextVoice++;
    channelVoice[static_cast<size_t>(channel)] = voice;
    return voice;
}

// Finds the channel a voice is still sounding on, or -1. A channel reused by a newer sound carries
// that voice's number, so an old voice is not found and cannot disturb the new sound.
int MixerAudioDevice::ChannelOf(int voice) const {
    if (voice <= 0) {
        return -1;
    }
    auto it = std::find(channelVoice.begin(), channelVoice.end(), voice);
    if (it == channelVoice.end()) {
        return -1;
    }
    int channel = static_cast<int>(it - channelVoice.begin());
    // An entry stays after its sound ends, so the mixer is asked as well. A paused channel still
    // counts as playing, so volume changes and stops work while paused.
    return Mix_Playing(channel) != 0 ? channel : -1;
}

void MixerAudioDevice::SetSoundVolume(int voice, float volume) {
    int channel = ChannelOf(voice);
    if (channel >= 0) {
        Mix_Volume(channel, MixVolume(volume));
    }
}

void MixerAudioDevice::StopSound(int voice) {
    int channel = ChannelOf(voice);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
    }
}

bool MixerAudioDevice::IsSoundPlaying(int voice) const {
    return ChannelOf(voice) >= 0;
}

void MixerAudioDevice::PlayMusic(const std::string& clip, const std::filesystem::path& file, float volume,
                                 bool loop) {
    if (!open) {
        return;
    }
    Mix_Music* stream = Music(clip, file);
    if (stream == nullptr) {
        // The previous track must not play on in place of a clip that failed to load.
        Mix_HaltMusic();
        return;
    }
    Mix_VolumeMusic(MixVolume(volume));
    // Unlike the channel call, this count is the number of plays: 1 plays once, -1 loops.
    if (Mix_PlayMusic(stream, loop ? -1 : 1) != 0) {
        log.Error("Cannot play music clip " + clip + ": " + Mix_GetError());
    }
}

void MixerAudioDevice::SetMusicVolume(float volume) {
    if (open) {
        Mix_VolumeMusic(MixVolume(volume));
    }
}

void MixerAudioDevice::StopMusic() {
    if (open) {
        Mix_HaltMusic();
    }
}

bool MixerAudioDevice::IsMusicPlaying() const {
    return open && Mix_PlayingMusic() != 0;
}

void MixerAudioDevice::SetPaused(bool paused) {
    if (!open) {
        return;
    }
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

} // namespace platform
