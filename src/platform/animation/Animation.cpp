/*
 * Plays clips on a node, keeping one State per clip path and stepping the playing ones each frame.
 * Load builds the states from the clips field and keeps them until that field changes. OnAnimate
 * hands each playing state to Advance, which applies poses and fires events in time order. Poses
 * and event operations can call back into this component, so Play, Stop and a rebuild raise
 * serial, and Advance gives up once it sees serial moved.
 */
#include "platform/animation/Animation.h"

#include "platform/animation/internal/AnimationClip.h"
#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

const Registration<Animation> registration{"Animation", [](auto& t) {
                                               t.Field("clips", &Animation::clips);
                                               t.Field("playOnEnable", &Animation::playOnEnable);
                                               t.Op("Play", &Animation::Play);
                                               // The cast picks the overload without a name; the
                                               // bare member address would be ambiguous.
                                               t.Op("Stop",
                                                    static_cast<void (Animation::*)()>(&Animation::Stop));
                                               t.CopyFieldsOnly();
                                           }};

// Accumulated frame times are compared with key and event times within this (1/60 s summed is inexact).
constexpr double kTimeEpsilon = 1e-6;
// Bounds how many cycles of events one frame can replay. With a 0.01 s loop and a 5 s frame, 100
// wraps use up 1 s, and the 4 s left are cut to less than one cycle.
constexpr int kMaxCyclesPerAdvance = 100;

// Outside a scene this falls back to the current engine, which can be null, so callers check the
// result.
Engine* EngineOf(const Component& c) {
    return c.InScene() ? &c.GetEngine() : Engine::Current();
}

} // namespace

void Animation::Load() {
    // Comparing the paths themselves notices an edit of the public clips field.
    if (loaded && loadedClips == clips) {
        return;
    }
    Engine* engine = EngineOf(*this);
    if (engine == nullptr) {
        return;
    }
    // Built aside, so a clip that fails to load leaves the old states and loadedClips in place.
    std::vector<State> built;
    for (const std::string& path : clips) {
        built.push_back({AnimationClip::Load(engine->resources, path)});
    }
    states = std::move(built);
    loadedClips = clips;
    loaded = true;
    // A rebuild counts as an interruption too: an Advance further up the stack holds an index into
    // the replaced states.
    ++serial;
}

const Animation::State* Animation::Find(const std::string& name) const {
    for (const State& s : states) {
        if (s.clip->name == name) {
            return &s;
        }
    }
    return nullptr;
}

Animation::State* Animation::Find(const std::string& name) {
    return const_cast<State*>(static_cast<const Animation*>(this)->Find(name));
}

void Animation::LogError(const std::string& message) const {
    if (Engine* engine = EngineOf(*this)) {
        engine->log.Error(message);
    }
}

void Animation::Play(const std::string& name) {
    Load();
    State* state = Find(name);
    if (state == nullptr) {
        LogError("Animation on " + GetNode().Path() + " has no clip " + name);
        return;
    }
    // Raised only once the clip is found, so an unknown name does not by itself stop what is
    // playing.
    ++serial;
    for (State& s : states) {
        s.playing = false;
        s.time = 0.0;
    }
    state->playing = true;
    state->fresh = true;
}

void Animation::Stop(const std::string& name) {
    Load();
    if (State* state = Find(name)) {
        ++serial;
        state->playing = false;
        state->time = 0.0;
    }
}

void Animation::Stop() {
    ++serial;
    for (State& s : states) {
        s.playing = false;
        s.time = 0.0;
    }
}

void Animation::Sample() {
    // By index and with the clip held: a pose that (de)activates nodes runs hooks that may Play or Stop.
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].playing) {
            std::shared_ptr<const AnimationClip> clip = states[i].clip;
            clip->Apply(GetNode(), static_cast<float>(states[i].time));
        }
    }
}

bool Animation::IsPlaying(const std::string& name) const {
    const State* state = Find(name);
    return state != nullptr && state->playing;
}

bool Animation::IsPlaying() const {
    for (const State& s : states) {
        if (s.playing) {
            return true;
        }
    }
    return false;
}

float Animation::ClipLength(const std::string& name) const {
    // Being const, this cannot reload: states answer only while they match the clips field,
    // otherwise the clips are looked up through the resources.
    if (const State* state = Find(name); state != nullptr && loadedClips == clips) {
        return state->clip->length;
    }
    Engine* engine = EngineOf(*this);
    if (engine == nullptr) {
        return 0.0f;
    }
    for (const std::string& path : clips) {
        auto clip = AnimationClip::Load(engine->resources, path);
        if (clip->name == name) {
            return clip->length;
        }
    }
    return 0.0f;
}

float Animation::ClipTime(const std::string& name) const {
    const State* state = Find(name);
    return state != nullptr ? static_cast<float>(state->time) : 0.0f;
}

void Animation::OnCreate() {
    Load();
}

void Animation::OnEnable() {
    if (!playOnEnable.empty()) {
        Play(playOnEnable);
    }
}

void Animation::OnAnimate(float dt) {
    for (size_t i = 0; i < states.size(); ++i) {
        // A frame time of zero or less still advances by 0, so a clip just played fires its events
        // at 0 and gets its first pose. An interruption also ends the frame for the remaining
        // clips.
        if (states[i].playing && !Advance(i, dt > 0.0f ? dt : 0.0)) {
            return;
        }
    }
}

// Walks the frame in passes, one per cycle touched. For a looping 1.0 s clip at 0.9 with dt 0.3,
// the first pass fires events after 0.9 up to 1.0, leaving 0.2; the second starts at 0, fires
// events from 0 to 0.2 and applies the pose at 0.2.
bool Animation::Advance(size_t index, double dt) {
    const uint64_t startSerial = serial;
    // Held here: an event may rebuild states (it is then noticed through serial).
    std::shared_ptr<const AnimationClip> clip = states[index].clip;
    Node& node = GetNode();
    const double length = clip->length;
    double time = states[index].time;
    bool fromStart = states[index].fresh;
    states[index].fresh = false;
    double remaining = dt;
    int cycles = 0;
    for (;;) {
        double end = time + remaining;
        bool reachesEnd = end + kTimeEpsilon >= length;
        double stop = reachesEnd ? length : end;
        for (const AnimationClip::Event& e : clip->events) {
            if (e.t > stop + kTimeEpsilon) {
                // Events are sorted by time, so none after this one can be due.
                break;
            }
            // The tolerance that lets an event fire slightly early must also keep it from firing
            // twice: an event at 0.5 fires when a frame stops at 0.4999995, and the next frame
            // skips it because 0.5 is not above 0.5000005.
            bool passed = fromStart ? e.t + kTimeEpsilon >= time : e.t > time + kTimeEpsilon;
            if (!passed) {
                continue;
            }
            // Stored before the pose and the operation run, so an interruption leaves the clip at
            // this event, while a time set by Play or Stop is not overwritten afterwards.
            states[index].time = e.t;
            clip->Apply(node, e.t);
            if (Interrupted(startSerial)) {
                return false;
            }
            if (TypeRegistry::Invoke(node, e.op, e.arg) == 0) {
                LogError("Animation event " + e.op + " of clip " + clip->name + " found no operation on " +
                         node.Path());
            }
            if (Interrupted(startSerial)) {
                return false;
            }
        }
        if (!reachesEnd) {
            time = end;
            break;
        }
        if (!clip->loop) {
            // Stopped before the final pose: a pose that deactivates this node must not be applied
            // again when the node comes back.
            states[index].time = length;
            states[index].playing = false;
            clip->Apply(node, clip->length);
            return !Interrupted(startSerial);
        }
        // Wrap: what is left of the frame plays from the start of the next cycle, its events at 0 included.
        remaining = std::max(0.0, end - length);
        // Parse rejects loops shorter than 0.001 s, so the division by length below is never by
        // zero.
        if (++cycles == kMaxCyclesPerAdvance) {
            remaining =
                std::fmod(remaining, length); // a long hitch skips whole cycles rather than replay them
        }
        time = 0.0;
        fromStart = true;
    }
    states[index].time = time;
    clip->Apply(node, static_cast<float>(time));
    return !Interrupted(startSerial);
}

} // namespace platform
