#include "audio/GameMusic.h"

#include "config/Initialization.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/PreferenceStore.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
const platform::Registration<GameMusic> registration{
    "GameMusic", [](auto& t) {
        t.Op("StartMenuMusic", &GameMusic::StartMenuMusic);
        t.Op("StartGameMusic", &GameMusic::StartGameMusic);
        t.Op("StartPauseMusic", &GameMusic::StartPauseMusic);
        t.Op("StopMusic", &GameMusic::StopMusic);
        t.Op("Loop", static_cast<void (GameMusic::*)()>(&GameMusic::Loop));
        t.Op("TimeComingSong", &GameMusic::TimeComingSong);
        t.CopyFieldsOnly(); // the playlist position and the source are the playing copy's own
        t.Reset(&GameMusic::ResetClassState);
    }};

// How often a song that is still downloading is looked for.
constexpr float kComingSongPoll = 0.25f;

bool MusicActive() {
    return Initialization::data != nullptr && Initialization::data->general.musicActive;
}

// The player's music volume; a stored value outside 0..1 is held to it.
// How long ChangeMusic takes to fade `volume` out to silence, in its steps of `step` every 0.1 s (the
// same float arithmetic, so a remainder above 0 costs the same extra step).
float FadeOutSeconds(float volume, float step) {
    int steps = 0;
    for (; volume > 0.0f && step > 0.0f && steps < 1000; ++steps) {
        volume = std::max(volume - step, 0.0f);
    }
    return 0.1f * static_cast<float>(steps);
}

float MusicVolume() {
    platform::Engine* engine = platform::Engine::Current();
    if (engine == nullptr || engine->services.prefs == nullptr) {
        return 0.0f;
    }
    float volume = engine->services.prefs->GetFloat("MusicVolume");
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}
} // namespace

void GameMusic::ResetClassState() {
    source = nullptr;
}

GameMusic::~GameMusic() {
    // The scene that held the source is going; nobody may reach it through the class-level pointer.
    if (source != nullptr && source == ownSource) {
        source = nullptr;
    }
}

void GameMusic::OnCreate() {
    source = ownSource = GetNode().Get<platform::AudioSource>();
}

void GameMusic::OnStart() {
    if (loadsIntoARun != nullptr && loadsIntoARun()) {
        StartGameMusic();
    } else {
        StartMenuMusic();
    }
}

void GameMusic::Request(const std::string& music, bool change) {
    if (!MusicActive()) {
        return;
    }
    // Only the newest cross-fade moves the volume.
    StopAllRoutines();
    StartRoutine(ChangeMusic(speed, MusicVolume(), music, change));
}

void GameMusic::StartMenuMusic() {
    if (MusicActive()) {
        Request(Initialization::data->music.menuMusic, true);
    }
}

void GameMusic::StartGameMusic() {
    if (!MusicActive()) {
        return;
    }
    const auto& songs = Initialization::data->music.gameMusic;
    if (songs.empty()) {
        return;
    }
    int index = n;
    if (Initialization::data->music.shuffleSongs) {
        index = GetEngine().random.Range(0, static_cast<int>(songs.size()));
    }
    // After the last song the playlist starts again from the first.
    const std::string& song = songs[static_cast<size_t>(index) % songs.size()];
    // The song starts once the playing one has faded out.
    float step = speed * MusicVolume();
    const float startsIn =
        source != nullptr ? FadeOutSeconds(source->Volume(), step > 0.0f ? step : speed * source->Volume())
                          : 0.0f;
    Request(song, true);
    Loop(song, startsIn);
}

void GameMusic::StartPauseMusic() {
    if (MusicActive()) {
        Request(Initialization::data->music.pauseMusic, true);
    }
}

void GameMusic::StopMusic() {
    Request("", false);
}

void GameMusic::Loop() {
    if (source != nullptr) {
        Loop(source->clip, 0.0f);
    }
}

void GameMusic::Loop(const std::string& song, float startsIn) {
    if (source == nullptr || Initialization::data == nullptr || Initialization::data->music.loopSong) {
        return;
    }
    source->loop = false;
    ++n;
    // Straight after a load into a run the source holds no clip yet: there is no length to wait for.
    if (song.empty()) {
        return;
    }
    // Timed by the song that starts, not by the one fading out: the next cross-fade begins so that its
    // fade-out ends as this song does, so no song is cut short and no silence follows a short one.
    float length = platform::AudioClip::Length(GetEngine(), song);
    // A missing clip has no length; scheduling after 0 s would restart the song every frame.
    if (length > 0.0f) {
        ScheduleNext(startsIn, length);
    } else if (platform::AudioClip::Coming(GetEngine(), song)) {
        // Still downloading: it plays when it arrives, and the next song is timed from then.
        comingSong = song;
        comingN = n;
        comingStartsIn = startsIn;
        CallLater(kComingSongPoll, "TimeComingSong");
    }
}

void GameMusic::TimeComingSong() {
    if (comingSong.empty() || comingN != n) {
        return; // a newer song has been asked for
    }
    comingStartsIn -= kComingSongPoll;
    const float length = platform::AudioClip::Length(GetEngine(), comingSong);
    if (length > 0.0f) {
        comingSong.clear();
        ScheduleNext(std::max(comingStartsIn, 0.0f), length);
    } else if (platform::AudioClip::Coming(GetEngine(), comingSong)) {
        CallLater(kComingSongPoll, "TimeComingSong");
    } else {
        comingSong.clear();
    }
}

void GameMusic::ScheduleNext(float startsIn, float length) {
    const float fadeOut = FadeOutSeconds(MusicVolume(), speed * MusicVolume());
    CallLater(std::max(startsIn + length - fadeOut, 0.1f), "StartGameMusic");
}

platform::Routine GameMusic::ChangeMusic(float fadeSpeed, float maxVolume, std::string music, bool change) {
    if (source == nullptr) {
        co_return;
    }
    float step = fadeSpeed * maxVolume;
    // Towards silence the step would be 0 and the fade-out endless: fade out at the speed of a full volume.
    float outStep = step > 0.0f ? step : fadeSpeed * source->Volume();
    while (source->Volume() > 0.0f) {
        source->SetVolume(source->Volume() - outStep);
        co_await platform::Seconds(0.1f);
    }
    if (!change) {
        co_return;
    }
    source->SetClip(music);
    source->Play();
    while (source->Volume() < maxVolume) {
        // The last step lands on the target, never above it.
        source->SetVolume(std::min(source->Volume() + step, maxVolume));
        co_await platform::Seconds(0.1f);
    }
}

void GameMusic::ChangeVolume(float value) {
    if (!MusicActive()) {
        if (platform::Engine* engine = platform::Engine::Current()) {
            engine->log.Error(
                "<b>(Music)</b> Error: Can't change music volume because music is disabled in settings.");
        }
        return;
    }
    if (source != nullptr) {
        source->SetVolume(value);
    }
}

} // namespace velmora
