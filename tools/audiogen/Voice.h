#pragma once

#include <cstdint>
#include <vector>

namespace velmora::audiogen {

enum class VoiceKind {
    SuperSaw, // detuned saw lead
    ChipLead, // pulse lead with vibrato
    Pluck,    // short filtered saw stab for chords
    Pad,      // slow, soft saw pad
    Brass,    // saw brass with a swelling filter
    Bass,     // punchy filtered saw bass
    SoftBass, // round sine bass
    EPiano,   // two-operator FM electric piano
    Bell,     // inharmonic FM bell
    Mallet,   // marimba-like sine with fast upper partials
    Arp,      // short square blip
    Kick,
    Snare,
    Clap,
    ClosedHat,
    OpenHat,
    Shaker,
    Crash,
    Rim,
};

// One rendered note; both channels have the same length and end in silence.
struct Fragment {
    std::vector<float> left;
    std::vector<float> right;
};

// A synthesiser patch: renders single notes.
struct Voice {
    VoiceKind kind = VoiceKind::Pluck;
    float brightness = 1.0f; // scales filter cutoffs and modulation
    float decay = 1.0f;      // scales decay times

    // `hz` is the pitch (drums ignore it), `gate` how long the note is held in seconds, `velocity` 0..1;
    // `seed` drives the noise and oscillator start phases.
    Fragment Render(double hz, double gate, float velocity, std::uint64_t seed) const;

    // Drums ignore pitch and gate, and velocity only scales them, so one rendering serves many hits.
    bool IsDrum() const { return kind >= VoiceKind::Kick; }
};

} // namespace velmora::audiogen
