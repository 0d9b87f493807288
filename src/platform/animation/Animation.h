#pragma once

#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct AnimationClip;

// Plays named clips on its node. Clips are resources under "Animations/" shared by many nodes; each
// animates properties of this node or of descendants by relative path and has events that call
// operations on this node's components when playback passes their time.
//
// Playback advances in the engine's animation step (after routines), by the frame time:
//  - the pose at the new time is written onto the nodes; an event fires when playback passes its time
//    (previous time < t <= new time), an event at 0 on the first advance after Play; before an event's
//    operation runs, the pose at its time is applied;
//  - a clip that reaches its length applies its final pose, fires the events at its end and stops; a
//    looping clip wraps and fires its events again each cycle;
//  - a disabled component, or one on an inactive node, freezes its clips where they are;
//  - an event's operation may Play, Stop, deactivate or remove the node: the advance stops there (a
//    deactivated node's clip is frozen at that event's time).
class Animation : public Component {
  public:
    // A copy (registered CopyFieldsOnly) plays the same clips but starts with nothing playing.

    // Resource paths of the clips this component can play ("Animations/Jump"); a clip's name is the
    // "name" inside its file. Loaded when the component is created (a bad clip is a DataError) or
    // when first needed after a change.
    std::vector<std::string> clips;
    // A clip played from the start each time the component is enabled ("" for none).
    std::string playOnEnable;

    // Plays the clip from the start and stops this component's other clips. Unknown names are logged.
    void Play(const std::string& name);
    void Stop(const std::string& name);
    void Stop();
    // Applies the pose of the playing clips at their current time.
    void Sample();
    bool IsPlaying(const std::string& name) const;
    bool IsPlaying() const;
    // Length in seconds of the named clip, 0 when unknown.
    float ClipLength(const std::string& name) const;
    // Playback time of the named clip (0 when unknown or stopped).
    float ClipTime(const std::string& name) const;

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnAnimate(float dt) override;

  private:
    struct State {
        std::shared_ptr<const AnimationClip> clip;
        double time = 0.0;
        bool playing = false;
        bool fresh = false; // not advanced since Play: events at the start time fire too
    };
    const State* Find(const std::string& name) const;
    State* Find(const std::string& name);
    void Load();
    // Advances one playing clip; false when an event's operation interrupted this component.
    bool Advance(size_t index, double dt);
    bool Interrupted(uint64_t startSerial) const { return startSerial != serial || !IsLive(); }
    void LogError(const std::string& message) const;

    std::vector<State> states;
    std::vector<std::string> loadedClips; // the `clips` that states was built from
    bool loaded = false;
    uint64_t serial = 0; // counts Play and Stop calls, so an advance notices one made by an event
};

} // namespace platform
