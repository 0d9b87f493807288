#pragma once

#include "platform/scene/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

struct AnimationClip;

// Plays named clips on its node. Clips are resources under "Animations/" shared by many nodes; each
// animates properties of this node or of descendants by relative path and has events that call
// operations on this node's components when playback passes their time (an event at the clip's end fires
// at the end). A disabled component freezes its clips where they are.
class Animation : public Component {
  public:
    // Resource paths of the clips this component can play ("Animations/Jump"); a clip's name is the
    // "name" inside its file.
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

  protected:
    void OnEnable() override;
    void OnAnimate(float dt) override;

  private:
    struct State {
        std::shared_ptr<const AnimationClip> clip;
        float time = 0.0f;
        bool playing = false;
    };
    const State* Find(const std::string& name) const;
    void Load();

    std::vector<State> states_;
    bool loaded_ = false;
};

} // namespace platform
