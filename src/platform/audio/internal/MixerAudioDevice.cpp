/*
 * Plays sounds and music through SDL2_mixer, translating the interface's voice numbers into mixer
 * channels. Effects are read and decoded whole by Chunk, while Music hands SDL a stream that reads
 * its file on demand. Both keep their results by clip name until the destructor, with null
 * standing for a clip that failed to load. Nothing plays unless Open succeeded in the constructor.
 * Music whose file is still expected is parked in `waiting`, and Arrived passes it to PlayMusic
 * again.
 */
#include "platform/audio/internal/MixerAudioDevice.h"

#include "platform/scene/ResourceFile.h"
#include "platform/services/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace platform {

namespace {

constexpr int kChannels = 32;
constexpr int kMaxChannels = 256;

int MixVolume(float volume) {
    // std::clamp lets NaN through and lround has no defined result for it, so it is turned into
    // silence first.
    if (std::isnan(volume)) {
        return 0;
    }
    // MIX_MAX_VOLUME is 128, so 0.5 becomes 64 and anything above 1 becomes 128.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

bool OpenMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Undoing the init makes the next attempt choose its driver afresh, which the fallback in
        // Open relies on.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// A resource file read by SDL as it needs it: music decodes from the file a page at a time.
struct StreamedFile {
    ResourceFile file;
    uint64_t at = 0;
    std::string scratch;
};

StreamedFile& Streamed(SDL_RWops* rw) {
    return *static_cast<StreamedFile*>(rw->hidden.unknown.data1);
}

Sint64 StreamSize(SDL_RWops* rw) {
    return static_cast<Sint64>(Streamed(rw).file.Size());
}

Sint64 StreamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    StreamedFile& s = Streamed(rw);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? static_cast<Sint64>(s.at)
                                                : static_cast<Sint64>(s.file.Size());
    // A refused seek leaves the position alone: at 100, moving by -150 from the current place
    // gives an error and stays at 100.
    if (base + offset < 0) {
        return SDL_SetError("seek before the start of the file");
    }
    s.at = static_cast<uint64_t>(base + offset);
    return static_cast<Sint64>(s.at);
}

size_t StreamRead(SDL_RWops* rw, void* out, size_t size, size_t count) {
    StreamedFile& s = Streamed(rw);
    if (size == 0 || !s.file.Read(s.at, size * count, s.scratch)) {
        return 0;
    }
    // With 30 bytes left and ten objects of 4 bytes asked for, 7 are returned and the position
    // moves by 28, not 30.
    const size_t whole = s.scratch.size() / size; // SDL counts whole objects
    std::memcpy(out, s.scratch.data(), whole * size);
    s.at += whole * size;
    return whole;
}

size_t StreamWrite(SDL_RWops*, const void*, size_t, size_t) {
    return 0;
}

int StreamClose(SDL_RWops* rw) {
    // Frees what OpenStream allocated, first the file state and then the SDL structure that points
    // to it.
    delete &Streamed(rw);
    SDL_FreeRW(rw);
    return 0;
}

// The file opened the safe way (ResourceFile) as an SDL stream; null with `why` when it cannot be.
SDL_RWops* OpenStream(const std::filesystem::path& file, std::string& why) {
    auto streamed = std::make_unique<StreamedFile>();
    if (!streamed->file.Open(file, why)) {
        return nullptr;
    }
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) {
        why = SDL_GetError();
        return nullptr;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = StreamSize;
    rw->seek = StreamSeek;
    rw->read = StreamRead;
    rw->write = StreamWrite;
    rw->close = StreamClose;
    // Ownership passes to the stream only here, after the last step that can fail; on the earlier
    // returns the unique_ptr frees the state.
    rw->hidden.unknown.data1 = streamed.release();
    return rw;
}

} // namespace

MixerAudioDevice::MixerAudioDevice(Log& log) : log(log) {
    open = Open();
}

bool MixerAudioDevice::Open() {
    Mix_Init(MIX_INIT_OGG);
    if (!OpenMixer()) {
        log.Error(std::string("No sound device (") + SDL_GetError() + "); continuing without sound");
        // The 1 overwrites a driver already set in the environment, so the second attempt really
        // uses the dummy one.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!OpenMixer()) {
            log.Error(std::string("Cannot open the dummy audio driver: ") + SDL_GetError());
            Mix_Quit();
            return false;
        }
    }
    Mix_AllocateChannels(kChannels);
    // One entry per mixer channel, holding the voice last started on it; 0 means none, as voices
    // count from 1.
    channelVoice.assign(kChannels, 0);
    return true;
}

MixerAudioDevice::~MixerAudioDevice() {
    if (!open) {
        return;
    }
    // Playback stops before the clips it reads are freed, and the clips are freed before the mixer
    // closes. Freeing a music clip also closes its file stream.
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
    // SDL returns null while no audio driver is initialised.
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
    std::string why;
    SDL_RWops* stream = OpenStream(file, why);
    // The music owns the stream from here, and closes it even when it fails to load.
    Mix_Music* loaded = stream != nullptr ? Mix_LoadMUS_RW(stream, 1) : nullptr;
    if (stream == nullptr) {
        log.Error("Cannot load music clip " + clip + ": " + file.string() + ": " + why);
    } else if (loaded == nullptr) {
        log.Error("Cannot load music clip " + clip + ": " + Mix_GetError());
    }
    music[clip] = loaded;
    return loaded;
}

int MixerAudioDevice::PlaySound(const std::string& clip, const std::filesystem::path& file, float volume,
                                bool loop) {
    // The check comes before Chunk, which would otherwise remember the absent file as a failure
    // and keep the clip silent after it arrives.
    if (!open || coming.contains(file.lexically_normal())) {
        return 0;
    }
    Mix_Chunk* chunk = Chunk(clip, file);
    if (chunk == nullptr) {
        return 0;
    }
    // Channel -1 asks for the first free one; the loop count is -1 for endless and 0 for a single
    // play.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && static_cast<int>(channelVoice.size()) < kMaxChannels) {
        // Every channel busy: add more rather than drop the sound.
        int count = Mix_AllocateChannels(static_cast<int>(channelVoice.size()) * 2);
        // Kept the same size as the mixer's channel list, since channel numbers index it. The
        // count doubles from 32 to 64, 128 and 256, after which a sound that finds no free channel
        // is dropped.
        channelVoice.resize(static_cast<size_t>(count), 0);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) {
        return 0;
    }
    Mix_Volume(channel, MixVolume(volume));
    int voice = nextVoice++;
    // Overwriting the entry retires the voice that used this channel before, so an old number
    // can't reach the new sound.
    channelVoice[static_cast<size_t>(channel)] = voice;
    return voice;
}

int MixerAudioDevice::ChannelOf(int voice) const {
    if (voice <= 0) {
        return -1;
    }
    auto it = std::find(channelVoice.begin(), channelVoice.end(), voice);
    if (it == channelVoice.end()) {
        return -1;
    }
    int channel = static_cast<int>(it - channelVoice.begin());
    // A finished sound leaves its number in the table, so the mixer is asked too: if voice 5 ended
    // on channel 2, the entry still says 5 but the result is -1.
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
    // The newest request wins: a track that was still waiting must not start over this one later.
    waiting.reset();
    if (coming.contains(file.lexically_normal())) {
        Mix_HaltMusic(); // replaced, by silence until the new one is there
        // The mixer holds the volume during the wait, so SetMusicVolume still counts and Arrived
        // reads back the latest value.
        Mix_VolumeMusic(MixVolume(volume));
        waiting = Waiting{clip, file, loop};
        return;
    }
    Mix_Music* stream = Music(clip, file);
    if (stream == nullptr) {
        Mix_HaltMusic();
        return;
    }
    Mix_VolumeMusic(MixVolume(volume));
    if (Mix_PlayMusic(stream, loop ? -1 : 1) != 0) {
        log.Error("Cannot play music clip " + clip + ": " + Mix_GetError());
    } else if (paused) {
        // Music started while the game is paused must stay held until SetPaused(false) resumes it.
        Mix_PauseMusic();
    }
}

void MixerAudioDevice::SetMusicVolume(float volume) {
    if (open) {
        Mix_VolumeMusic(MixVolume(volume));
    }
}

void MixerAudioDevice::StopMusic() {
    // Without this, music stopped during its wait would start once its file arrived.
    waiting.reset();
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
    this->paused = paused;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

void MixerAudioDevice::Expect(const std::filesystem::path& file) {
    // Paths are normalised by their text here and at each lookup, so "a/./b.ogg" and "a/b.ogg"
    // count as the same file.
    coming.insert(file.lexically_normal());
}

void MixerAudioDevice::Arrived(const std::filesystem::path& file) {
    // Has to come before PlayMusic, which would park the clip again while its file is listed.
    coming.erase(file.lexically_normal());
    if (waiting && waiting->file.lexically_normal() == file.lexically_normal()) {
        // Copied because PlayMusic takes references and clears `waiting` itself.
        const Waiting music = *waiting;
        waiting.reset();
        // -1 reads the volume without changing it; 64 gives 0.5, which MixVolume turns back into
        // 64.
        PlayMusic(music.clip, music.file, static_cast<float>(Mix_VolumeMusic(-1)) / MIX_MAX_VOLUME,
                  music.loop);
    }
}

} // namespace platform
