/*
 * Checks that animation clips move nodes and fields, fire events and report bad data. Tests write
 * clips as JSON files, play them on a node that also carries AnimTarget, and step the engine with
 * round time steps so that poses can be worked out by hand. Events call back into AnimTarget,
 * which notes the tick, the position and the playing state in a shared list, and the order of that
 * list is what the event tests compare. Clips are listed by file path but played by the name
 * inside the file.
 */
#include "platform/animation/Animation.h"
#include "platform/animation/internal/AnimationClip.h"
#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/Probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace platform::test {
namespace {

// What the events of a test did, as "tick 15 Count 7 x=25".
std::vector<std::string>& Fired() {
    // One list for the whole process, so entries survive an engine being replaced within a test.
    // The fixture clears it before each test, and tests that check in stages clear it themselves.
    static std::vector<std::string> fired;
    return fired;
}

// Fields for tracks to animate and operations for events to call.
class AnimTarget : public Component {
  public:
    // One field for each kind of value used below: a number, a vector, a colour and a switch can
    // be animated. The string cannot, and the bad data test relies on that.
    float alpha = 0.0f;
    Vec2 offset;
    Color tint;
    bool flag = false;
    std::string label;
    // What Act does: "hide", "remove", "play B", "stop".
    inline static std::string act;

    void Mark(const std::string& text) { Record("Mark " + text); }
    void Count(int n) { Record("Count " + std::to_string(n)); }
    void Act() {
        // Recorded before anything is changed, so the entry shows the position and playing state
        // as the event found them.
        Record("Act");
        Node& node = GetNode();
        auto* animation = node.Get<Animation>();
        if (act == "hide") {
            node.SetActive(false);
        } else if (act == "remove") {
            node.Remove();
        } else if (act == "play B") {
            animation->Play("B");
        } else if (act == "stop") {
            animation->Stop();
        }
    }

  private:
    // Needs an Animation on the same node, since the pointer is used unchecked. The position is
    // cut to a whole number, which keeps small rounding errors above the expected value out of the
    // strings.
    void Record(const std::string& what) {
        auto* animation = GetNode().Get<Animation>();
        Fired().push_back("tick " + std::to_string(GetEngine().TickCount()) + " " + what +
                          " x=" + std::to_string(static_cast<int>(GetNode().localPosition.x)) +
                          (animation->IsPlaying() ? " playing" : ""));
    }
};
// Makes the type known under the name that clips use: a field gives a track property such as
// "AnimTarget.alpha", and an operation can be named by an event or by TypeRegistry::Invoke.
const Registration<AnimTarget> targetRegistration{"AnimTarget", [](auto& t) {
                                                      t.Field("alpha", &AnimTarget::alpha);
                                                      t.Field("offset", &AnimTarget::offset);
                                                      t.Field("tint", &AnimTarget::tint);
                                                      t.Field("flag", &AnimTarget::flag);
                                                      t.Field("label", &AnimTarget::label);
                                                      t.Op("Mark", &AnimTarget::Mark);
                                                      t.Op("Count", &AnimTarget::Count);
                                                      t.Op("Act", &AnimTarget::Act);
                                                  }};

class AnimationTest : public EngineFixture {
  protected:
    void SetUp() override {
        Fired().clear();
        EngineFixture::SetUp();
    }
    // A node with an AnimTarget and an Animation of the given clips.
    Node& Animated(std::vector<std::string> clips) {
        Node& node = engine->Root().CreateChild("Animated");
        node.Add<AnimTarget>();
        node.Add<Animation>().clips = std::move(clips);
        return node;
    }
};

TEST_F(AnimationTest, TracksWriteNodeAndFieldPropertiesWithLinearAndStepKeys) {
    // Each track covers one rule: a pair, a single channel of a pair, a child found by path, a
    // stepped number, switches that change at their key, and colours given as text or as numbers.
    // The last track names a node that does not exist; it is passed over without a log entry, as
    // the empty log at the end shows.
    Write("Animations/Move.json", R"({"name": "Move", "length": 1, "tracks": [
        {"property": "position", "keys": [{"t": 0, "v": [0, 0]}, {"t": 1, "v": [100, 20]}]},
        {"path": "Body", "property": "scale.y", "keys": [{"t": 0, "v": 1, "interp": "step"}, {"t": 0.5, "v": 2}]},
        {"path": "Body", "property": "active", "keys": [{"t": 0, "v": true}, {"t": 0.75, "v": false}]},
        {"property": "AnimTarget.alpha", "keys": [{"t": 0.5, "v": 0}, {"t": 1, "v": 1}]},
        {"property": "AnimTarget.tint", "keys": [{"t": 0, "v": "#FF0000"}, {"t": 1, "v": [0, 0, 1, 0]}]},
        {"property": "AnimTarget.offset.y", "keys": [{"t": 0, "v": 4}]},
        {"property": "AnimTarget.flag", "keys": [{"t": 0, "v": false}, {"t": 0.5, "v": true}]},
        {"path": "Missing/Child", "property": "position.x", "keys": [{"t": 0, "v": 5}]}]})");
    Write("Animations/Vanish.json", R"({"name": "Vanish", "length": 0.25,
        "tracks": [{"property": "active", "keys": [{"t": 0, "v": true}, {"t": 0.25, "v": false}]}]})");
    Node& node = Animated({"Animations/Move", "Animations/Vanish"});
    Node& body = node.CreateChild("Body");
    auto& target = *node.Get<AnimTarget>();
    auto& animation = *node.Get<Animation>();
    EXPECT_FLOAT_EQ(animation.ClipLength("Move"), 1.0f);
    // The path works with or without its extension, and both calls return the same object.
    EXPECT_EQ(AnimationClip::Load(engine->resources, "Animations/Move.json"),
              AnimationClip::Load(engine->resources, "Animations/Move")); // one shared clip
    animation.Play("Move");

    struct Expect {
        float x, y, scaleY;
        bool bodyActive;
        float alpha, red, blue;
        bool flag;
        bool playing;
    };
    // Poses after each quarter second. At 0.75 s, x is 75 and alpha is 0.5, halfway between its
    // keys at 0.5 and 1; before its first key alpha holds that key's value, 0. The stepped scale
    // stays 1 until 0.5 s and then jumps to 2. In the row for 1 s the last pose is applied and the
    // clip has already stopped.
    const Expect expected[] = {
        {25, 5, 1, true, 0, 0.75f, 0.25f, false, true},     {50, 10, 2, true, 0, 0.5f, 0.5f, true, true},
        {75, 15, 2, false, 0.5f, 0.25f, 0.75f, true, true}, {100, 20, 2, false, 1, 0, 1, true, false},
        {100, 20, 2, false, 1, 0, 1, true, false}, // stopped: nothing moves any more
    };
    for (const Expect& e : expected) {
        Ticks(1, 0.25f);
        SCOPED_TRACE(engine->Time());
        EXPECT_FLOAT_EQ(node.localPosition.x, e.x);
        EXPECT_FLOAT_EQ(node.localPosition.y, e.y);
        EXPECT_FLOAT_EQ(body.localScale.y, e.scaleY);
        // A track on one channel must leave the other channel of the vector alone.
        EXPECT_FLOAT_EQ(body.localScale.x, 1.0f);
        EXPECT_EQ(body.ActiveSelf(), e.bodyActive);
        EXPECT_FLOAT_EQ(target.alpha, e.alpha);
        EXPECT_FLOAT_EQ(target.tint.r, e.red);
        EXPECT_FLOAT_EQ(target.tint.b, e.blue);
        EXPECT_FLOAT_EQ(target.offset.y, 4.0f);
        EXPECT_FLOAT_EQ(target.offset.x, 0.0f);
        EXPECT_EQ(target.flag, e.flag);
        EXPECT_EQ(animation.IsPlaying("Move"), e.playing);
    }
    // Sample applies the pose of the playing clip at its time.
    animation.Play("Move");
    // A value that the clip never gives, so the 0 read below can only come from Sample. Play has
    // put the clip back to time 0, where x is 0.
    node.localPosition.x = -1;
    animation.Sample();
    EXPECT_FLOAT_EQ(node.localPosition.x, 0.0f);

    // A clip whose last pose hides its own node has ended: showing the node again does not replay it.
    animation.Play("Vanish");
    Ticks(1, 0.25f);
    EXPECT_FALSE(node.ActiveSelf());
    EXPECT_FALSE(animation.IsPlaying());
    node.SetActive(true);
    // Long enough for a replay to hide the node again.
    Ticks(2, 0.25f);
    EXPECT_TRUE(node.ActiveSelf());
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(AnimationTest, EventsFireWhenPlaybackPassesThemIncludingAtTheStartAndTheEnd) {
    // The events are listed out of time order but fire by time. The one at 0.25 named Nobody
    // matches no operation, so it is logged and playback goes on.
    Write("Animations/Jump.json", R"({"name": "Jump", "length": 0.5,
        "tracks": [{"property": "position.x", "keys": [{"t": 0, "v": 0}, {"t": 0.5, "v": 50}]}],
        "events": [{"t": 0.5, "op": "Mark", "arg": "end"}, {"t": 0, "op": "Mark", "arg": "start"},
                   {"t": 0.25, "op": "Count", "arg": 7}, {"t": 0.25, "op": "Nobody"}]})");
    Node& node = Animated({"Animations/Jump"});
    auto& animation = *node.Get<Animation>();
    // Play comes after tick 1, so tick 2 is the first step of the clip. The event at 0.25 s falls
    // on the 15th step, which is tick 16, and the end at 0.5 s on the 30th, tick 31.
    Ticks(1, 1.0f / 60.0f);
    animation.Play("Jump");
    // Ten ticks more than the clip needs, to show that nothing fires after it has stopped.
    Ticks(40, 1.0f / 60.0f);
    // The pose at an event's own time is applied before it fires; the clip stops after its end events.
    EXPECT_EQ(Fired(),
              (std::vector<std::string>{"tick 2 Mark start x=0 playing", "tick 16 Count 7 x=25 playing",
                                        "tick 31 Mark end x=50 playing"}));
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_FLOAT_EQ(node.localPosition.x, 50.0f);
    ASSERT_EQ(log.Texts().size(), 1u);
    EXPECT_EQ(log.Texts()[0], "ERROR Animation event Nobody of clip Jump found no operation on Animated");
}

TEST_F(AnimationTest, LoopingClipWrapsAndFiresItsEventsEveryCycle) {
    // The first and the last pose differ, 0 and 40, so the position in an entry tells which side
    // of the wrap its event fired on.
    Write("Animations/Spin.json", R"({"name": "Spin", "length": 0.5, "loop": true,
        "tracks": [{"property": "position.x", "keys": [{"t": 0, "v": 0}, {"t": 0.5, "v": 40}]}],
        "events": [{"t": 0, "op": "Mark", "arg": "0"}, {"t": 0.5, "op": "Mark", "arg": "end"}]})");
    Node& node = Animated({"Animations/Spin"});
    node.Get<Animation>()->Play("Spin");
    // Four steps of 0.125 reach exactly 0.5 s. The end event fires on the last pose, then the clip
    // wraps and the event at 0 fires on the first pose, both in tick 4.
    Ticks(4, 0.125f);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"tick 1 Mark 0 x=0 playing", "tick 4 Mark end x=40 playing",
                                                 "tick 4 Mark 0 x=0 playing"}));
    EXPECT_FLOAT_EQ(node.localPosition.x, 0.0f);
    // One long frame runs through every cycle it covers.
    Fired().clear();
    // Starting from 0, 1.25 seconds cover two whole cycles of 0.5 and leave 0.25. Both events
    // therefore fire twice, and the clip stands halfway, at 20.
    Ticks(1, 1.25f);
    EXPECT_EQ(Fired(),
              (std::vector<std::string>{"tick 5 Mark end x=40 playing", "tick 5 Mark 0 x=0 playing",
                                        "tick 5 Mark end x=40 playing", "tick 5 Mark 0 x=0 playing"}));
    EXPECT_FLOAT_EQ(node.localPosition.x, 20.0f);
    EXPECT_TRUE(node.Get<Animation>()->IsPlaying("Spin"));
}

TEST_F(AnimationTest, PlayStopsOtherClipsAndADisabledComponentFreezes) {
    Write("Animations/A.json", R"({"name": "A", "length": 1,
        "tracks": [{"property": "position.x", "keys": [{"t": 0, "v": 0}, {"t": 1, "v": 100}]}]})");
    Write("Animations/B.json", R"({"name": "B", "length": 1,
        "tracks": [{"property": "position.y", "keys": [{"t": 0, "v": 0}, {"t": 1, "v": 100}]}]})");
    // The clip paths and playOnEnable come from the scene file here, so A is already playing once
    // the scene is loaded, before any tick.
    Write("Scenes/Anim.json", R"({"nodes": [{"name": "Animated", "components": [
        {"type": "Animation", "clips": ["Animations/A", "Animations/B"], "playOnEnable": "A"},
        {"type": "AnimTarget"}]}]})");
    engine->LoadSceneNow("Anim");
    Node& node = *engine->Root().Child("Animated");
    auto& animation = *node.Get<Animation>();
    EXPECT_TRUE(animation.IsPlaying("A"));
    Ticks(1, 0.25f);
    EXPECT_FLOAT_EQ(node.localPosition.x, 25.0f);

    // Invoke returns how many components ran the operation; the Animation is the only one on this
    // node that has Play.
    EXPECT_EQ(TypeRegistry::Invoke(node, "Play", std::string("B")), 1);
    EXPECT_FALSE(animation.IsPlaying("A"));
    Ticks(1, 0.25f);
    // A stopped clip leaves its last pose in place; x is not put back to 0.
    EXPECT_FLOAT_EQ(node.localPosition.x, 25.0f);
    EXPECT_FLOAT_EQ(node.localPosition.y, 25.0f);

    // Disabling freezes the clip without ending it: B still counts as playing, but three ticks do
    // not move it.
    animation.SetEnabled(false);
    Ticks(3, 0.25f);
    EXPECT_TRUE(animation.IsPlaying("B"));
    EXPECT_FLOAT_EQ(node.localPosition.y, 25.0f);
    node.SetActive(false); // an inactive node freezes too, and waking it does not restart B
    animation.SetEnabled(true);
    Ticks(2, 0.25f);
    node.SetActive(true);
    EXPECT_TRUE(animation.IsPlaying("A")); // playOnEnable restarts A on every enable
    animation.Play("B");
    Ticks(1, 0.25f);
    // Play starts B from the beginning, so one step gives 25 again. Going on from where it was
    // frozen would give 50.
    EXPECT_FLOAT_EQ(node.localPosition.y, 25.0f);

    animation.Stop("B");
    EXPECT_FALSE(animation.IsPlaying());
    animation.Play("A");
    // Called without an argument, Stop ends whatever is playing; with a name, as above, it is
    // given the clip to stop.
    EXPECT_EQ(TypeRegistry::Invoke(node, "Stop"), 1);
    EXPECT_FALSE(animation.IsPlaying());
    Ticks(1, 0.25f);
    // A was played and stopped with no tick in between. Play by itself writes no pose, or x would
    // have gone back to 0.
    EXPECT_FLOAT_EQ(node.localPosition.x, 25.0f);

    // An unknown name is an error in the log and not an exception.
    animation.Play("Nope");
    ASSERT_EQ(log.Texts().size(), 1u);
    EXPECT_EQ(log.Texts()[0], "ERROR Animation on Animated has no clip Nope");
}

TEST_F(AnimationTest, AnEventThatInterruptsTheAdvanceStopsItSafely) {
    // One tick of 0.25 s passes both events. Act at 0.1 interrupts the step, and whether Mark at
    // 0.2 still fires in that tick tells if the rest of the step was dropped.
    Write("Animations/A.json", R"({"name": "A", "length": 1,
        "tracks": [{"property": "position.x", "keys": [{"t": 0, "v": 0}, {"t": 1, "v": 100}]}],
        "events": [{"t": 0.1, "op": "Act"}, {"t": 0.2, "op": "Mark", "arg": "after"}]})");
    Write("Animations/B.json",
          R"({"name": "B", "length": 1, "events": [{"t": 0, "op": "Mark", "arg": "B"}]})");
    struct Case {
        const char* act;
        std::vector<std::string> fired; // over the interrupted tick and the next one
        const char* playing;
    };
    // In "play B" the rest of tick 1 is dropped, so B's event at 0 waits for tick 2, and x stays
    // at the 10 that A last wrote. The final row does nothing in Act and serves as the control:
    // both events fire in one tick and A plays on.
    const Case cases[] = {
        {"hide", {"tick 1 Act x=10 playing"}, "A"},
        {"remove", {"tick 1 Act x=10 playing"}, ""},
        {"play B", {"tick 1 Act x=10 playing", "tick 2 Mark B x=10 playing"}, "B"},
        {"stop", {"tick 1 Act x=10 playing"}, ""},
        {"", {"tick 1 Act x=10 playing", "tick 1 Mark after x=20 playing"}, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.act);
        Fired().clear();
        // A new engine for each case restarts the tick count at 1, which the expected strings
        // depend on.
        engine = std::make_unique<Engine>(Engine::Options{.resources = dir}, log);
        AnimTarget::act = c.act;
        Node& node = Animated({"Animations/A", "Animations/B"});
        auto* animation = node.Get<Animation>();
        animation->Play("A");
        // The first tick holds the interruption; the second shows what state it left behind.
        Ticks(2, 0.25f);
        EXPECT_EQ(Fired(), c.fired);
        // The node is out of the tree, so this case has to end before the component pointer is
        // used again.
        if (std::string(c.act) == "remove") {
            EXPECT_EQ(engine->Root().Child("Animated"), nullptr);
            continue;
        }
        EXPECT_EQ(animation->IsPlaying("A"), std::string(c.playing) == "A");
        EXPECT_EQ(animation->IsPlaying("B"), std::string(c.playing) == "B");
        if (std::string(c.act) == "hide") {
            // Frozen at the event: once active again the rest of the clip plays from there.
            EXPECT_FLOAT_EQ(animation->ClipTime("A"), 0.1f);
            node.SetActive(true);
            // Playback goes on from 0.1 to 0.35 and passes Mark at 0.2. Had Act at 0.1 fired a
            // second time, it would have hidden the node again and Mark would not be the last
            // entry.
            Ticks(1, 0.25f);
            EXPECT_EQ(Fired().back(), "tick 3 Mark after x=20 playing");
        }
    }
}

TEST_F(AnimationTest, BadClipDataIsADataErrorNamingTheFileAndPointer) {
    // The pointer is the JSON path of the value at fault and must match exactly. The message needs
    // only to be contained in the error's text, so the wording around it is free to change.
    struct Case {
        const char* json;
        const char* pointer;
        const char* message;
    };
    // The rows go through the tracks' properties, keys and times, then the events, then the clip's
    // own keys. Where a property is at fault its keys are left empty, which is an error of its
    // own, so those rows also show that the property is checked first.
    const Case cases[] = {
        {R"({"name": "C", "length": 1, "tracks": [{"property": "rotation", "keys": []}]})",
         "/tracks/0/property", "unknown property \"rotation\""},
        {R"({"name": "C", "length": 1, "tracks": [{"property": "Nope.alpha", "keys": []}]})",
         "/tracks/0/property", "no component type Nope"},
        {R"({"name": "C", "length": 1, "tracks": [{"property": "AnimTarget.beta", "keys": []}]})",
         "/tracks/0/property", "has no field beta"},
        {R"({"name": "C", "length": 1, "tracks": [{"property": "AnimTarget.label", "keys": []}]})",
         "/tracks/0/property", "cannot be animated"},
        {R"({"name": "C", "length": 1, "tracks": [{"property": "AnimTarget.offset.q", "keys": []}]})",
         "/tracks/0/property", "no channel q"},
        {R"({"name": "C", "length": 1, "tracks": [{"property": "scale.x", "keys": []}]})", "/tracks/0/keys",
         "one or more keys"},
        {R"({"name": "C", "length": 1, "tracks": [{"property": "position", "keys": [{"t": 0, "v": 1}]}]})",
         "/tracks/0/keys/0/v", "expected an array"},
        {R"({"name": "C", "length": 1, "tracks": [{"property": "active", "keys": [{"t": 0, "v": 1}]}]})",
         "/tracks/0/keys/0/v", "expected true or false"},
        {R"({"name": "C", "length": 1, "tracks": [{"property": "scale.x",
             "keys": [{"t": 0.5, "v": 1}, {"t": 0.2, "v": 1}]}]})",
         "/tracks/0/keys/1/t", "must not decrease"},
        {R"({"name": "C", "length": 1, "tracks": [{"property": "scale.x", "keys": [{"t": 2, "v": 1}]}]})",
         "/tracks/0/keys/0/t", "from 0 to the clip's length"},
        {R"({"name": "C", "length": 1, "tracks": [{"property": "scale.x",
             "keys": [{"t": 0, "v": 1, "interp": "cubic"}]}]})",
         "/tracks/0/keys/0/interp", "\"linear\" or \"step\""},
        {R"({"name": "C", "length": 1, "events": [{"t": 0, "op": "Mark", "arg": [1]}]})", "/events/0/arg",
         "an int, a float or a string"},
        {R"({"name": "C", "length": 1, "events": [{"t": 0}]})", "/events/0/op", "name of an operation"},
        {R"({"length": 1})", "/name", "clip's name"},
        {R"({"name": "C", "length": 0, "loop": true})", "/length", "looping clip"},
        {R"({"name": "C", "length": 1, "speed": 2})", "/speed", "unknown key"},
        {R"([1])", "", "expected a clip object"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Load hands out one shared clip for a path, so each case gets a file of its own: Bad0,
        // Bad1 and so on.
        std::string name = "Bad" + std::to_string(n++);
        Write("Animations/" + name + ".json", c.json);
        try {
            AnimationClip::Load(engine->resources, "Animations/" + name);
            // Reached only when Load returns without throwing, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const DataError& e) {
            EXPECT_EQ(e.pointer, c.pointer) << c.json;
            EXPECT_NE(e.message.find(c.message), std::string::npos) << e.what();
            EXPECT_NE(e.file.find(name + ".json"), std::string::npos) << e.what();
        }
    }

    // A scene naming a missing clip fails to load, naming the clip's file.
    Write(
        "Scenes/Bad.json",
        R"({"nodes": [{"name": "A", "components": [{"type": "Animation", "clips": ["Animations/Gone"]}]}]})");
    try {
        // Clips are loaded together with the scene, so the missing file comes out here as a
        // DataError and not later at Play.
        engine->LoadSceneNow("Bad");
        ADD_FAILURE() << "no error for a missing clip";
    } catch (const DataError& e) {
        // The error has to name the clip's file and not the scene that refers to it.
        EXPECT_NE(e.file.find("Gone.json"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace platform::test
