/*
 * Composes five looping pieces of music as data; no audio is rendered here. Each function builds
 * its own Song in the same order: tempo and length, chords and effects, tracks, then notes, and
 * returns it by value. AddTrack hands back the index that the later note calls need, so a track
 * has to exist before its notes. Song's events hold finished beats and pitches, so the chords and
 * the swing must be set before the patterns that depend on them. Bars count from 0 and pattern
 * ranges exclude their end. The functions share only the voice helper and the pitch constants.
 */
#include "audiogen/SongBook.h"

namespace velmora::audiogen {

namespace {

// Fills in just these three fields by name; other members of Voice keep their own defaults.
// Leaving out brightness and decay passes the neutral 1.0 for both, so a track line only mentions
// what differs. Designated initializers must follow the order in which Voice declares its members.
Voice Patch(VoiceKind kind, float brightness = 1.0f, float decay = 1.0f) {
    return {.kind = kind, .brightness = brightness, .decay = decay};
}

// MIDI pitches used as registers below.
constexpr int E1 = 28;
// The low constants are passed to AddBass as the floor for chord roots. With G1 = 31 a Gm bar can
// sit right on 31, while F at 29 is too low and has to move up an octave to 41.
constexpr int G1 = 31;
constexpr int A1 = 33;
constexpr int D2 = 38;
// From here up the constants are centres for chord voicings and arpeggios. Adding to them shifts
// by semitones: C4 + 2 is 62, which is D4, and A4 + 3 is 72, which is C5.
constexpr int C4 = 60;
constexpr int E4 = 64;
constexpr int G4 = 67;
constexpr int A4 = 69;
constexpr int B4 = 71;
// Not a register but the fixed pitch given to the drum tracks. It equals the default of AddSteps.
constexpr int DrumPitch = 60;

} // namespace

// 24 bars of 4 beats are 96 beats, which at 128 BPM last 45 seconds. Bars 0-7 are the verse, 8-15
// the chorus and 16-23 the bridge, whose second half from bar 20 brings the full beat back. A
// change to these boundaries has to be made in the drum, bass, chord and melody ranges alike.
Song SongBook::Game1() {
    Song song(128.0, 24);
    // Three groups of eight symbols give the 24 chords that the 24 bars need. The closing E is the
    // dominant of the opening Am, so the harmony pulls back to bar 0 when the loop restarts.
    song.SetChords("Am F C G Am F C G | F C G Am F C G G | Dm Am F G Dm Am F E");
    // An echo of 0.75 beats is three sixteenths, about 0.35 seconds at this tempo. It falls
    // between the main beats, so repeats fill gaps in the melody instead of landing on its next
    // beat.
    song.SetEcho(0.75, 0.35f);
    song.SetReverb(0.72f, 0.45f, 1.0f);

    // The one track in this song that triggers ducking. The duck values on the tracks below are
    // answers to this kick and would have nothing to react to without it.
    const int kick =
        song.AddTrack({.name = "kick", .voice = Patch(VoiceKind::Kick), .gain = 0.95f, .triggersDuck = true});
    const int snare =
        song.AddTrack({.name = "snare", .voice = Patch(VoiceKind::Snare), .gain = 0.6f, .reverbSend = 0.2f});
    const int clap = song.AddTrack(
        {.name = "clap", .voice = Patch(VoiceKind::Clap), .gain = 0.5f, .pan = 0.1f, .reverbSend = 0.3f});
    const int hat =
        song.AddTrack({.name = "hat", .voice = Patch(VoiceKind::ClosedHat), .gain = 0.5f, .pan = 0.3f});
    const int open = song.AddTrack(
        {.name = "open", .voice = Patch(VoiceKind::OpenHat), .gain = 0.3f, .pan = -0.25f, .duck = 0.3f});
    const int crash = song.AddTrack(
        {.name = "crash", .voice = Patch(VoiceKind::Crash), .gain = 0.35f, .reverbSend = 0.15f});
    const int bass =
        song.AddTrack({.name = "bass", .voice = Patch(VoiceKind::Bass), .gain = 0.5f, .duck = 0.55f});
    const int pluck = song.AddTrack({.name = "pluck",
                                     .voice = Patch(VoiceKind::Pluck),
                                     .gain = 0.5f,
                                     .reverbSend = 0.25f,
                                     .echoSend = 0.12f,
                                     .duck = 0.6f});
    const int pad = song.AddTrack({.name = "pad",
                                   .voice = Patch(VoiceKind::Pad, 0.9f),
                                   .gain = 0.25f,
                                   .reverbSend = 0.35f,
                                   .duck = 0.5f});
    const int arp = song.AddTrack({.name = "arp",
                                   .voice = Patch(VoiceKind::Arp),
                                   .gain = 0.2f,
                                   .pan = -0.35f,
                                   .reverbSend = 0.15f,
                                   .echoSend = 0.3f,
                                   .duck = 0.45f});
    // Duck stays at its default of 0, so the melody holds its level through the kicks while the
    // bass and chords below it give way.
    const int lead = song.AddTrack({.name = "lead",
                                    .voice = Patch(VoiceKind::SuperSaw),
                                    .gain = 0.6f,
                                    .reverbSend = 0.25f,
                                    .echoSend = 0.22f});
    const int leadLow = song.AddTrack({.name = "leadLow",
                                       .voice = Patch(VoiceKind::SuperSaw, 0.6f),
                                       .gain = 0.3f,
                                       .pan = -0.1f,
                                       .reverbSend = 0.2f,
                                       .echoSend = 0.1f,
                                       .duck = 0.2f});

    // Drums: four on the floor, busier hats in the chorus, a half-time lift in the bridge, a fill into the
    // loop.
    song.AddSteps(kick, 0, 16, "x...x...x...x...", DrumPitch);
    // Steps are quarter beats, so these hits at steps 0 and 10 fall on beats 0 and 2.5. Two kicks
    // replace four per bar, which also means the ducked tracks are pushed down less often in bars
    // 16-19.
    song.AddSteps(kick, 16, 20, "x.........x.....", DrumPitch);
    song.AddSteps(kick, 20, 24, "x...x...x...x...", DrumPitch);
    // Stops before bar 23 because the next line gives that bar its own pattern. A range running to
    // 24 would put the backbeat and the fill on the same track at once.
    song.AddSteps(snare, 0, 23, "....x.......x...", DrumPitch);
    song.AddSteps(snare, 23, 24, "....x...o.x.xxXX", DrumPitch);
    song.AddSteps(clap, 8, 16, "....x.......x...", DrumPitch);
    // Clap and open hat both end at bar 23, which leaves the last bar to kick, hats and the snare
    // fill.
    song.AddSteps(clap, 20, 23, "....x.......x...", DrumPitch);
    // Hits on steps 2, 6, 10 and 14, halfway between the kicks on 0, 4, 8 and 12.
    song.AddSteps(hat, 0, 8, "..x...x...x...x.", DrumPitch);
    song.AddSteps(hat, 8, 16, "xoxoxoxoxoxoxoxo", DrumPitch);
    song.AddSteps(hat, 16, 24, "x.o.x.o.x.o.x.o.", DrumPitch);
    song.AddSteps(open, 8, 16, "..x...x...x...x.", DrumPitch);
    song.AddSteps(open, 20, 23, "..x...x...x...x.", DrumPitch);
    // The pattern repeats for each bar in its range, so a range of one bar gives a single crash at
    // the start of a section. A longer range would strike it again on every downbeat.
    for (const int bar : {0, 8, 16, 20}) {
        song.AddSteps(crash, bar, bar + 1, "X...............", DrumPitch);
    }

    // The floor A1 is 33, so an Am bar can use 33 itself, but F at 29 has to rise to at least 41.
    // The '-' after each letter makes the notes two steps long, an eighth each.
    song.AddBass(bass, 0, 8, "R-R-O-R-R-R-O-R-", A1, 0.9f);
    song.AddBass(bass, 8, 16, "R-O-R-O-R-O-R-O-", A1, 0.95f);
    song.AddBass(bass, 16, 20, "R---.-R-R---F-O-", A1, 0.9f);
    song.AddBass(bass, 20, 24, "R-O-R-O-R-O-R-O-", A1, 0.95f);

    // Hits start on steps 0, 3, 6, 10 and 13 and are held for 3, 3, 4, 3 and 3 steps, which adds
    // up to the 16 of a bar. Removing a character would shift the later hits off this rhythm.
    song.AddChords(pluck, 8, 16, "x--x--x---x--x--", E4, 0.8f);
    song.AddChords(pluck, 20, 24, "..x-..x-..x-..x-", E4, 0.7f);
    song.AddChords(pad, 0, 8, "x---------------", C4, 0.5f);
    song.AddChords(pad, 16, 24, "x---------------", C4, 0.8f);
    // The figure 02132432 runs twice per bar in sixteenths. On a three-note chord, digit 3 is the
    // lowest voiced note an octave up and digit 4 the second note an octave up.
    song.AddArp(arp, 0, 16, "0213243202132432", A4, 0.8f);
    // The same 02132432 figure at half speed: each digit is held for two steps, so it fills the
    // bar once and thins out the bridge.
    song.AddArp(arp, 16, 24, "0-2-1-3-2-4-3-2-", A4, 0.7f);

    // The adjacent literals join into one string. Lengths are in beats and each bar adds up to 4,
    // so the eight bars come to 32; lengthening one note means shortening another, or the melody
    // no longer fills its range.
    song.AddMelody(lead, 0, 8,
                   "A4:0.5 C5:0.5 E5:1 D5:0.5 C5:0.5 A4:1 | r:0.5 A4:0.5 C5:0.5 F5:1 E5:0.5 C5:1 |"
                   "G4:0.5 C5:0.5 E5:1 G5:0.5 E5:0.5 D5:1 | D5:1.5 B4:0.5 G4:1 r:1 |"
                   "A4:0.5 C5:0.5 E5:1 D5:0.5 C5:0.5 E5:1 | F5:1 E5:0.5 D5:0.5 C5:1 A4:1 |"
                   "G4:0.5 C5:0.5 E5:0.5 G5:0.5 A5:1 G5:1 | G5:1.5 F5:0.5 E5:1 D5:1 |",
                   0.8f);
    // Kept in a variable because two tracks play it. Many of its bars open with 0.75 + 0.75 + 0.5
    // beats, a 3-3-2 grouping of sixteenths that pushes against the steady kick.
    const char* chorus = "A5:0.75 G5:0.75 F5:0.5 G5:1 A5:1 | G5:0.75 E5:0.75 C5:0.5 E5:1 G5:1 |"
                         "D5:0.75 B4:0.75 D5:0.5 G5:1 F5:0.5 E5:0.5 | E5:1.5 C5:0.5 A4:2 |"
                         "A5:0.75 G5:0.75 F5:0.5 G5:1 A5:1 | C6:0.75 B5:0.75 G5:0.5 E5:1 G5:1 |"
                         "B5:0.75 A5:0.75 G5:0.5 D5:1 G5:1 | G5:2 B4:0.5 D5:0.5 G5:1 |";
    song.AddMelody(lead, 8, 8, chorus, 0.9f);
    // the chorus doubled an octave down, for a fuller hook
    song.AddMelody(leadLow, 8, 8, chorus, 0.8f, -12);
    // Starts at bar 16, where the previous melody on this track ends, so the phrases do not
    // overlap. The last bar spells the E chord with B4, E5 and G#5; G#5 leads up to the A4 root of
    // bar 0, and the half-beat rest leaves a breath before the loop.
    song.AddMelody(lead, 16, 8,
                   "D5:1 F5:1 A5:1.5 G5:0.5 | E5:3 r:1 | F5:1 A5:1 C6:1.5 A5:0.5 | B5:1.5 A5:0.5 G5:1 r:1 |"
                   "D5:1 F5:1 A5:1.5 G5:0.5 | E5:1.5 C5:0.5 E5:1 A5:1 | A5:1 G5:0.5 F5:0.5 E5:1 D5:1 |"
                   "B4:1 E5:1 G#5:1.5 r:0.5 |",
                   0.85f);
    return song;
}

// 96 beats at 150 BPM last 38.4 seconds. The sections are three equal blocks of eight bars, and
// the kick runs through all of them, so contrast comes from the hats, chords and arpeggio instead.
Song SongBook::Game2() {
    Song song(150.0, 24);
    song.SetChords("D A Bm G D A Bm G | G A F#m Bm G A D D | Bm G D A Bm G D A");
    song.SetEcho(0.75, 0.38f);
    song.SetReverb(0.65f, 0.5f, 0.9f);

    const int kick = song.AddTrack(
        {.name = "kick", .voice = Patch(VoiceKind::Kick, 1.2f), .gain = 0.95f, .triggersDuck = true});
    const int snare = song.AddTrack(
        {.name = "snare", .voice = Patch(VoiceKind::Snare, 1.1f), .gain = 0.6f, .reverbSend = 0.18f});
    const int clap = song.AddTrack(
        {.name = "clap", .voice = Patch(VoiceKind::Clap), .gain = 0.5f, .pan = -0.1f, .reverbSend = 0.25f});
    const int hat =
        song.AddTrack({.name = "hat", .voice = Patch(VoiceKind::ClosedHat), .gain = 0.45f, .pan = -0.3f});
    const int open = song.AddTrack({.name = "open",
                                    .voice = Patch(VoiceKind::OpenHat, 1.0f, 0.7f),
                                    .gain = 0.3f,
                                    .pan = 0.3f,
                                    .duck = 0.3f});
    const int crash = song.AddTrack(
        {.name = "crash", .voice = Patch(VoiceKind::Crash), .gain = 0.35f, .reverbSend = 0.15f});
    const int bass =
        song.AddTrack({.name = "bass", .voice = Patch(VoiceKind::Bass, 1.2f), .gain = 0.48f, .duck = 0.5f});
    const int pluck = song.AddTrack({.name = "pluck",
                                     .voice = Patch(VoiceKind::Pluck, 1.1f, 0.8f),
                                     .gain = 0.45f,
                                     .pan = 0.15f,
                                     .reverbSend = 0.2f,
                                     .echoSend = 0.1f,
                                     .duck = 0.55f});
    const int pad = song.AddTrack(
        {.name = "pad", .voice = Patch(VoiceKind::Pad), .gain = 0.22f, .reverbSend = 0.3f, .duck = 0.5f});
    const int arp = song.AddTrack({.name = "arp",
                                   .voice = Patch(VoiceKind::Arp, 1.2f),
                                   .gain = 0.25f,
                                   .pan = 0.35f,
                                   .reverbSend = 0.1f,
                                   .echoSend = 0.3f,
                                   .duck = 0.4f});
    const int lead = song.AddTrack({.name = "lead",
                                    .voice = Patch(VoiceKind::ChipLead),
                                    .gain = 0.55f,
                                    .reverbSend = 0.2f,
                                    .echoSend = 0.25f});
    const int leadLow = song.AddTrack({.name = "leadLow",
                                       .voice = Patch(VoiceKind::SuperSaw, 0.6f),
                                       .gain = 0.3f,
                                       .pan = -0.1f,
                                       .reverbSend = 0.2f,
                                       .echoSend = 0.1f,
                                       .duck = 0.2f});

    song.AddSteps(kick, 0, 24, "x...x...x...x...", DrumPitch);
    song.AddSteps(snare, 0, 7, "....x.......x...", DrumPitch);
    // The snare line is split at bars 7, 15 and 23 so that the last bar of each section can carry
    // a fill. The neighbouring ranges stop and restart around it, which keeps one pattern per bar.
    song.AddSteps(snare, 7, 8, "....x.......x.xx", DrumPitch);
    song.AddSteps(snare, 8, 15, "....x.......x...", DrumPitch);
    song.AddSteps(snare, 15, 16, "....x...x.x.xxxx", DrumPitch);
    song.AddSteps(snare, 16, 23, "....x.......x...", DrumPitch);
    // The biggest fill: eighths for two beats, then sixteenths, with the final two accented to
    // drive into bar 0.
    song.AddSteps(snare, 23, 24, "x.x.x.x.xxxxxxXX", DrumPitch);
    song.AddSteps(clap, 8, 16, "....x.......x...", DrumPitch);
    song.AddSteps(clap, 16, 24, "....x..x....x...", DrumPitch);
    song.AddSteps(hat, 0, 8, "x.x.x.x.x.x.x.x.", DrumPitch);
    song.AddSteps(hat, 8, 24, "xoxoxoxoxoxoxoxo", DrumPitch);
    song.AddSteps(open, 8, 24, "..x...x...x...x.", DrumPitch);
    for (const int bar : {0, 8, 16}) {
        song.AddSteps(crash, bar, bar + 1, "X...............", DrumPitch);
    }

    song.AddBass(bass, 0, 8, "R-R-R-R-R-R-O-R-", D2, 0.9f);
    song.AddBass(bass, 8, 24, "R-O-R-O-R-O-R-O-", D2, 0.95f);

    song.AddChords(pluck, 0, 8, "..x-..x-..x-..x-", G4, 0.7f);
    // The hits start on steps 0, 3, 6, 10 and 13, but each is held for only two steps, so short
    // gaps keep the chords crisp at this faster tempo.
    song.AddChords(pluck, 8, 16, "x-.x-.x-..x-.x-.", G4, 0.85f);
    song.AddChords(pluck, 16, 24, "..x-..x-..x-..x-", G4, 0.75f);
    song.AddChords(pad, 8, 24, "x---------------", C4 + 2, 0.7f);
    // The arpeggio waits until bar 16, so the last section gains a layer that the first two do not
    // have.
    song.AddArp(arp, 16, 24, "0123212301232123", B4, 0.8f);

    song.AddMelody(lead, 0, 8,
                   "F#5:0.5 A5:0.5 F#5:0.5 E5:0.5 D5:1 A4:1 | C#5:0.5 E5:0.5 C#5:0.5 B4:0.5 A4:2 |"
                   "B4:0.5 D5:0.5 F#5:0.5 E5:0.5 D5:1 B4:1 | G4:1 A4:0.5 B4:0.5 D5:1 E5:1 |"
                   "F#5:0.5 A5:0.5 F#5:0.5 E5:0.5 D5:1 F#5:1 | E5:0.5 C#5:0.5 E5:0.5 A5:1.5 G5:0.5 E5:0.5 |"
                   "F#5:0.75 E5:0.75 D5:0.5 B4:1 D5:1 | E5:1 D5:0.5 B4:0.5 A4:2 |",
                   0.8f);
    // The final bar holds D6 for two beats and then rests for two. That rest begins at step 8,
    // just where the snare fill of bar 15 gets busy.
    const char* chorus = "B5:0.75 A5:0.75 G5:0.5 A5:1 B5:1 | A5:0.75 E5:0.75 C#5:0.5 E5:1 A5:1 |"
                         "C#6:0.75 A5:0.75 F#5:0.5 A5:1 C#6:1 | B5:1.5 A5:0.5 F#5:1 D5:1 |"
                         "B5:0.75 A5:0.75 G5:0.5 A5:1 B5:1 | C#6:0.75 B5:0.75 A5:0.5 E5:1 A5:1 |"
                         "D6:1.5 A5:0.5 F#5:1 A5:1 | D6:2 r:2 |";
    song.AddMelody(lead, 8, 8, chorus, 0.9f);
    song.AddMelody(leadLow, 8, 8, chorus, 0.75f, -12);
    song.AddMelody(lead, 16, 8,
                   "D5:1 B4:0.5 D5:0.5 F#5:1 E5:1 | D5:1 B4:0.5 G4:0.5 B4:1 D5:1 |"
                   "A4:1 D5:0.5 F#5:0.5 A5:1 F#5:1 | E5:2 C#5:1 A4:1 |"
                   "F#5:1 D5:0.5 F#5:0.5 B5:1 A5:1 | G5:1 D5:0.5 G5:0.5 B5:1 A5:1 |"
                   "F#5:1 A5:0.5 D6:0.5 A5:1 F#5:1 | E5:1 A5:1 C#6:1 r:1 |",
                   0.85f);
    return song;
}

// 64 beats at 112 BPM last about 34.3 seconds. Both halves use the same eight chords; the second
// half is set apart by claps, brass stabs and a higher melody.
Song SongBook::Game3() {
    Song song(112.0, 16);
    song.SetChords("Gm Cm F Bb Eb Cm D D | Gm Cm F Bb Eb Cm D D");
    // Every second sixteenth comes 0.14 of a step late: 0.14 * 0.25 is 0.035 beats, or about 19
    // milliseconds here. It applies to step patterns and not to melodies, so the lead stays
    // straight over the swung drums. It has to be set before the patterns are added.
    song.SetSwing(0.14);
    song.SetEcho(0.5, 0.3f);
    song.SetReverb(0.7f, 0.4f, 1.0f);

    const int kick =
        song.AddTrack({.name = "kick", .voice = Patch(VoiceKind::Kick), .gain = 0.95f, .triggersDuck = true});
    const int snare = song.AddTrack(
        {.name = "snare", .voice = Patch(VoiceKind::Snare, 0.9f), .gain = 0.6f, .reverbSend = 0.22f});
    const int clap = song.AddTrack(
        {.name = "clap", .voice = Patch(VoiceKind::Clap), .gain = 0.5f, .pan = 0.15f, .reverbSend = 0.3f});
    const int hat = song.AddTrack(
        {.name = "hat", .voice = Patch(VoiceKind::ClosedHat, 0.9f), .gain = 0.45f, .pan = 0.3f});
    const int open = song.AddTrack(
        {.name = "open", .voice = Patch(VoiceKind::OpenHat, 0.9f, 0.6f), .gain = 0.35f, .pan = -0.3f});
    const int crash = song.AddTrack(
        {.name = "crash", .voice = Patch(VoiceKind::Crash, 0.9f), .gain = 0.35f, .reverbSend = 0.15f});
    const int bass = song.AddTrack(
        {.name = "bass", .voice = Patch(VoiceKind::Bass, 0.9f, 0.8f), .gain = 0.6f, .duck = 0.35f});
    const int keys = song.AddTrack({.name = "keys",
                                    .voice = Patch(VoiceKind::EPiano, 1.0f, 0.6f),
                                    .gain = 0.28f,
                                    .pan = -0.2f,
                                    .reverbSend = 0.25f,
                                    .echoSend = 0.1f,
                                    .duck = 0.3f});
    const int stabs = song.AddTrack({.name = "stabs",
                                     .voice = Patch(VoiceKind::Brass, 1.1f, 0.5f),
                                     .gain = 0.4f,
                                     .pan = 0.25f,
                                     .reverbSend = 0.25f,
                                     .duck = 0.3f});
    const int lead = song.AddTrack({.name = "lead",
                                    .voice = Patch(VoiceKind::Brass, 1.0f),
                                    .gain = 0.6f,
                                    .reverbSend = 0.25f,
                                    .echoSend = 0.2f});
    const int bell = song.AddTrack({.name = "bell",
                                    .voice = Patch(VoiceKind::Mallet, 1.0f, 0.7f),
                                    .gain = 0.3f,
                                    .pan = 0.4f,
                                    .reverbSend = 0.3f,
                                    .echoSend = 0.3f});

    // A funky break: syncopated kick, ghost notes on the snare, swung sixteenths on the hats.
    song.AddSteps(kick, 0, 16, "x.....x.x.....x.", DrumPitch);
    // The soft hits fall on steps 7, 9 and 15. These are odd steps, so the swing delays them while
    // the main hits on 4 and 12 stay on the beat.
    song.AddSteps(snare, 0, 7, "....x..o.o..x..o", DrumPitch);
    song.AddSteps(snare, 7, 8, "....x..o.o..x.xx", DrumPitch);
    song.AddSteps(snare, 8, 15, "....x..o.o..x..o", DrumPitch);
    song.AddSteps(snare, 15, 16, "....x...xoxox.XX", DrumPitch);
    song.AddSteps(clap, 8, 16, "....x.......x...", DrumPitch);
    song.AddSteps(hat, 0, 16, "xoxoxoxoxoxoxoxo", DrumPitch);
    song.AddSteps(open, 0, 16, "..............x.", DrumPitch);
    for (const int bar : {0, 8}) {
        song.AddSteps(crash, bar, bar + 1, "X...............", DrumPitch);
    }

    // Notes at steps 0, 3, 5, 7, 8, 11, 13 and 14, with rests between them. The rests matter as
    // much as the notes: replacing '.' with '-' would hold notes through the gaps and lose the
    // bounce.
    song.AddBass(bass, 0, 16, "R-.O.R.RR-.O.RO.", G1, 0.9f);
    song.AddChords(keys, 0, 16, "..x-.x..x-.x..x.", G4 - 2, 0.7f);
    song.AddChords(stabs, 8, 16, "x-......x-..x-..", G4, 0.8f);
    // Plays only in bars 0-7 and the stabs only in bars 8-15, so the two take turns above the
    // keys. Digit 6 on a three-note chord is the lowest voiced note two octaves up.
    song.AddArp(bell, 0, 8, "0.2.4.2.3.2.4.6.", A4 + 3, 0.6f);

    song.AddMelody(lead, 0, 8,
                   "G4:0.5 Bb4:0.5 D5:0.75 C5:0.25 Bb4:0.5 A4:0.5 G4:1 | Eb5:1 D5:0.5 C5:0.5 G4:1 r:1 |"
                   "F4:0.5 A4:0.5 C5:0.75 Bb4:0.25 A4:0.5 C5:0.5 F5:1 | D5:1.5 C5:0.5 Bb4:2 |"
                   "G5:0.75 F5:0.75 Eb5:0.5 Bb4:1 Eb5:1 | C5:0.5 Eb5:0.5 G5:1 F5:0.5 Eb5:0.5 C5:1 |"
                   "D5:0.5 F#5:0.5 A5:1 F#5:0.5 D5:0.5 A4:1 | C5:1 Bb4:1 A4:1 F#4:1 |",
                   0.8f);
    // Ends on A5, F#5 and D5, the notes of the D chord under it, which resolves to the Gm of bar
    // 0.
    song.AddMelody(lead, 8, 8,
                   "Bb5:0.75 A5:0.75 G5:0.5 D5:1 G5:1 | G5:0.75 F5:0.75 Eb5:0.5 C5:1 Eb5:1 |"
                   "F5:0.75 G5:0.75 A5:0.5 C6:1 A5:1 | Bb5:1.5 A5:0.5 F5:1 D5:1 |"
                   "Eb5:0.5 G5:0.5 Bb5:1 G5:0.5 Bb5:0.5 Eb6:1 | D6:0.75 C6:0.75 Bb5:0.5 G5:1 Eb5:1 |"
                   "F#5:0.75 A5:0.75 D6:0.5 C6:1 A5:1 | A5:1 F#5:1 D5:2 |",
                   0.9f);
    return song;
}

// 64 beats at 100 BPM last 38.4 seconds. A softened kick, rim and shaker stand in for the full
// drum kit, and the ducking is light, at most 0.2, so the mix hardly pumps.
Song SongBook::Menu() {
    Song song(100.0, 16);
    song.SetChords("Fmaj7 Am7 Bbmaj7 C | Dm7 Am7 Bbmaj7 Csus4 | Fmaj7 Am7 Bbmaj7 C7 | Dm7 Am7 Bbmaj7 C");
    song.SetSwing(0.1);
    song.SetEcho(0.75, 0.3f);
    song.SetReverb(0.78f, 0.5f, 1.0f);
    // Lower than the default of -3 dBFS: -3.5 is a peak of about 0.67 of full scale against 0.71.
    song.SetPeak(-3.5);

    const int kick = song.AddTrack(
        {.name = "kick", .voice = Patch(VoiceKind::Kick, 0.6f, 0.8f), .gain = 0.55f, .triggersDuck = true});
    const int rim = song.AddTrack(
        {.name = "rim", .voice = Patch(VoiceKind::Rim), .gain = 0.5f, .pan = -0.2f, .reverbSend = 0.35f});
    const int shaker = song.AddTrack({.name = "shaker",
                                      .voice = Patch(VoiceKind::Shaker),
                                      .gain = 0.35f,
                                      .pan = 0.35f,
                                      .reverbSend = 0.1f});
    const int bass =
        song.AddTrack({.name = "bass", .voice = Patch(VoiceKind::SoftBass), .gain = 0.5f, .duck = 0.2f});
    const int keys = song.AddTrack({.name = "keys",
                                    .voice = Patch(VoiceKind::EPiano, 0.8f),
                                    .gain = 0.26f,
                                    .reverbSend = 0.3f,
                                    .echoSend = 0.05f,
                                    .duck = 0.15f});
    const int pad = song.AddTrack(
        {.name = "pad", .voice = Patch(VoiceKind::Pad, 0.7f), .gain = 0.25f, .reverbSend = 0.4f});
    const int lead = song.AddTrack({.name = "lead",
                                    .voice = Patch(VoiceKind::Mallet, 1.0f, 1.2f),
                                    .gain = 0.5f,
                                    .pan = 0.1f,
                                    .reverbSend = 0.35f,
                                    .echoSend = 0.3f});

    song.AddSteps(kick, 0, 16, "x.......x.....x.", DrumPitch);
    song.AddSteps(rim, 0, 15, "....x.......x...", DrumPitch);
    song.AddSteps(rim, 15, 16, "....x.......x.oo", DrumPitch);
    song.AddSteps(shaker, 0, 16, "o.x.o.x.o.x.o.xo", DrumPitch);

    // E1 + 5 is 33, the same pitch as A1. The notes last 6, 2, 6 and 2 steps: root, root, fifth,
    // then the root an octave up as a lead-in to the next bar.
    song.AddBass(bass, 0, 16, "R-----R-F-----O-", E1 + 5, 0.85f);
    // Chords on beats 0, 1.5 and 3, held for 6, 6 and 4 steps so that they join without a gap.
    song.AddChords(keys, 0, 16, "x-----x-----x---", C4 + 2, 0.6f);
    song.AddChords(pad, 8, 16, "x---------------", C4 + 5, 0.6f);

    song.AddMelody(lead, 0, 8,
                   "r:0.5 C5:0.5 A4:0.5 C5:0.5 E5:2 | r:0.5 E5:0.5 G5:0.5 E5:0.5 C5:2 |"
                   "r:0.5 D5:0.5 F5:0.5 A5:0.5 G5:1 F5:1 | E5:1.5 D5:0.5 C5:2 |"
                   "r:0.5 A4:0.5 D5:0.5 F5:0.5 A5:2 | G5:1 E5:1 C5:1 E5:1 |"
                   "F5:1.5 D5:0.5 A4:1 Bb4:1 | C5:2 F5:1 G5:1 |",
                   0.7f);
    song.AddMelody(lead, 8, 8,
                   "A5:1.5 G5:0.5 F5:1 C5:1 | E5:1.5 D5:0.5 C5:1 E5:1 | D5:1 F5:1 A5:1 C6:1 |"
                   "Bb5:1.5 A5:0.5 G5:2 | F5:1.5 E5:0.5 D5:1 A4:1 | C5:1 E5:1 G5:1.5 E5:0.5 |"
                   "F5:1 D5:1 C5:1 D5:1 | E5:2 G4:1 r:1 |",
                   0.75f);
    return song;
}

// 48 beats at 80 BPM last 36 seconds. There are no drums, and so no ducking: with no kick to
// trigger it, the tracks leave duck at 0.
Song SongBook::Pause() {
    Song song(80.0, 12);
    song.SetChords("Dmaj7 Bm7 Gmaj7 A6 | Dmaj7 Bm7 Gmaj7 A | Gmaj7 F#m7 Em7 Asus4");
    // 1.5 beats are 1.125 seconds here, long enough for the repeats to be heard as separate
    // answers in the rests of the bell melody.
    song.SetEcho(1.5, 0.4f);
    song.SetReverb(0.88f, 0.55f, 1.2f);
    // The quietest of the five songs, with a peak of about 0.56 of full scale.
    song.SetPeak(-5.0);

    const int pad = song.AddTrack(
        {.name = "pad", .voice = Patch(VoiceKind::Pad, 0.6f, 1.5f), .gain = 0.25f, .reverbSend = 0.5f});
    const int bass =
        song.AddTrack({.name = "bass", .voice = Patch(VoiceKind::SoftBass, 0.8f, 1.5f), .gain = 0.3f});
    const int keys = song.AddTrack({.name = "keys",
                                    .voice = Patch(VoiceKind::EPiano, 0.5f, 1.2f),
                                    .gain = 0.3f,
                                    .pan = -0.25f,
                                    .reverbSend = 0.45f,
                                    .echoSend = 0.15f});
    const int bell = song.AddTrack({.name = "bell",
                                    .voice = Patch(VoiceKind::Bell, 0.6f),
                                    .gain = 0.6f,
                                    .pan = 0.2f,
                                    .reverbSend = 0.5f,
                                    .echoSend = 0.35f});

    song.AddChords(pad, 0, 12, "x---------------", C4 + 2, 0.7f);
    song.AddBass(bass, 0, 12, "R---------------", D2, 0.6f);
    // Each digit is held for four steps, giving one note per beat. On the four-note chords digit 3
    // is the top voice; on the plain A of bar 7, with three notes, it is the lowest voiced note an
    // octave up.
    song.AddArp(keys, 0, 12, "0---2---1---3---", C4 + 2, 0.5f);
    // One call covers all 12 bars, so the lengths must add up to 48 beats. Many bars open with a
    // rest, and the last one ends with a rest too, leaving room for the echo and reverb that wrap
    // into bar 0.
    song.AddMelody(bell, 0, 12,
                   "r:1 F#5:1 A5:2 | r:2 D6:1 C#6:1 | B5:3 r:1 | r:1 E5:1 F#5:1 A5:1 |"
                   "r:1 A5:1 F#5:2 | r:2 D5:1 E5:1 | F#5:3 r:1 | r:1 C#6:1 B5:1 A5:1 |"
                   "r:1 D6:3 | r:1 C#6:1 A5:1 F#5:1 | G5:2 F#5:2 | E5:3 r:1 |",
                   0.55f);
    return song;
}

} // namespace velmora::audiogen
