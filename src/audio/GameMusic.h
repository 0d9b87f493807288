#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <string>

namespace platform {
class AudioSource;
}

namespace velmora {

// Plays one music clip at a time on the audio source of its node: the menu music, the playlist of game
// songs or the pause music. Every change is a cross-fade: the volume steps down to silence every 0.1 s,
// the clip is switched and the volume steps up to the player's "MusicVolume".
//
// Hooks: OnCreate once (takes the source), OnStart once (menu music, or the game songs after a restart).
// Place its node after the settings screen, whose first activation writes the volume defaults that the
// first music change reads.
class GameMusic : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    static inline platform::AudioSource* source = nullptr;
    // Whether the coming scene load goes straight into a run (a restart or a continue): the start
    // screen keeps that, a layer above the music, and sets this as the program starts (StartMenu).
    // Unset, every load starts the menu music.
    static inline bool (*loadsIntoARun)() = nullptr;

    ~GameMusic() override;

    void StartMenuMusic();
    // The next game song (a random one when shuffling), and the schedule of the one after.
    void StartGameMusic();
    void StartPauseMusic();
    // Fades to silence; the clip keeps playing at volume 0.
    void StopMusic();
    // Schedules the next game song (unless looping) for when `song`, starting in `startsIn` seconds,
    // has played to its end: its last fade-out ends with it.
    void Loop(const std::string& song, float startsIn);
    // The same for the clip the source holds, playing now (the operation "Loop").
    void Loop();
    // The cross-fade: replaces any running one, fades out in steps of speed x maxVolume every 0.1 s,
    // then (when `change`) plays `music` from its start and fades it in to maxVolume.
    platform::Routine ChangeMusic(float speed, float maxVolume, std::string music, bool change);
    // Sets the music source's volume (the settings screen's music slider).
    static void ChangeVolume(float value);
    // Times the next game song from a song that was still downloading when it was asked for, once it has
    // arrived; looks again a moment later until then.
    void TimeComingSong();

  protected:
    void OnCreate() override;
    void OnStart() override;

  private:
    void Request(const std::string& music, bool change);
    // The next game song, once `song`, starting in `startsIn` seconds, has played for `length` seconds.
    void ScheduleNext(float startsIn, float length);

    int n = 0;
    // The game song that was still on its way when Loop met it, Loop's count (n) then, and the seconds
    // until it was due to start.
    std::string comingSong;
    int comingN = 0;
    float comingStartsIn = 0.0f;
    float speed = 0.2f;
    platform::AudioSource* ownSource = nullptr; // the one this component published in `source`
};

} // namespace velmora
