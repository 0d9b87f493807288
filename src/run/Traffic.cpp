/*
 * Moves one pooled vehicle along a path measured by journey, from 0 at the start to 1 at the end.
 * OnStart records the lane path; OnPhysicsStep advances journey and returns the vehicle to the
 * pool once the path is done. OnContactBegin may swap in the short knock-away path or stop the
 * vehicle in a crash, and it tells SpawnTraffic about passes, which keeps the waves coming.
 */
#include "run/Traffic.h"

#include "audio/GameSounds.h"
#include "config/Initialization.h"
#include "menus/Flash.h"
#include "run/Pause.h"
#include "run/PlayerController.h"
#include "run/RoadPath.h"
#include "run/SpawnTraffic.h"
#include "run/Tools.h"

#include "platform/animation/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"

namespace velmora {

namespace {
const platform::Registration<Traffic> registration{"Traffic", [](auto& t) {
                                                       t.Field("speed", &Traffic::speed);
                                                       t.Field("crashed", &Traffic::crashed);
                                                       // The path and the body are taken at a copy's
                                                       // own first activation.
                                                       t.CopyFieldsOnly();
                                                   }};
} // namespace

void Traffic::OnStart() {
    platform::Parts parts(*this);
    bodyImage = parts.Get<platform::Image>("Vehicle/Body");
    bodyAnim = parts.Get<platform::Animation>("Vehicle/Body");
    body = parts.At("Vehicle/Body");
    smokes = parts.At("Vehicle/Smokes");
    // The other methods use these parts without a null test.
    if (!parts.Found()) {
        return;
    }
    startPos = RoadPath::LocalPoint(GetNode());
    endPos = RoadPath::EndOf(startPos);
    // Kept apart because a knock-away overwrites startPos and endPos.
    defStartPos = startPos;
    defEndPos = endPos;
    normal = bodyImage->sprite;
}

void Traffic::OnPhysicsStep(float dt) {
    if (Pause::pauseGame) {
        return;
    }
    platform::Node& node = GetNode();
    if (journey < 1.0f) {
        // The rate is the share of the path covered per second: at road speed 7 and own speed 5 it
        // is 0.2, so the path takes 5 s.
        float rate = push ? kPushRate : (PlayerController::staticSpeed - speed) * 0.1f;
        journey += dt * rate;
        // The step that takes journey to 1 or beyond still places the vehicle; the next one
        // removes it.
        RoadPath::Place(node, RoadPath::At(startPos, endPos, journey));
        return;
    }
    node.SetActive(false);
    if (push) {
        push = false;
        startPos = defStartPos;
        endPos = defEndPos;
        bodyAnim->Play("Idle");
        bodyImage->sprite = normal;
        smokes->SetActive(false);
    }
    journey = 0.0f;
    // Back at the start while in the pool, so that the next activation never shows the old end point.
    RoadPath::Place(node, startPos);
}

void Traffic::OnContactBegin(platform::Node& other) {
    if (other.tag == "Player" && RoadPath::LaneOf(GetNode()) == PlayerController::roadLane) {
        if (PlayerController::boost) {
            // The new path begins where the vehicle is now, with journey back at 0, so it does not
            // jump.
            startPos = RoadPath::LocalPoint(GetNode());
            endPos = startPos + RoadPath::kKnockAway;
            push = true;
            journey = 0.0f;
            Tools::ChallengeIncrease("Clean Your Way!");
            Tools::ChallengeIncrease("Nobody Can Stop Me!");
            Tools::ChallengeIncrease("Leave No One Alive!");
            Tools::AchievementIncrease("Watch Out!");
            Tools::AchievementIncrease("Driving Like A Maniac!");
            Tools::AchievementIncrease("Terminator!");
        } else {
            Flash::Show();
            // At road speed 0, an own speed of 5 would give a rate of -0.5 and drive it backwards.
            speed = 0.0f; // it stays where it is for the rest of the scene
            PlayerController::Crash();
        }
        ShowCrashed();
        GameSounds::Play(Initialization::Config().sounds.carCrash);
    }
    if (other.name == "Road") {
        SpawnTraffic::Passed();
        // One pass in twenty honks, on average.
        if (GetEngine().random.Range(0, 20) == 0) {
            GameSounds::Play(Initialization::Config().sounds.carHonk);
        }
    }
}

void Traffic::ShowCrashed() {
    // OnPhysicsStep undoes these three changes after a knock-away; a further change here needs its
    // counterpart there.
    bodyAnim->Stop("Idle");
    bodyImage->sprite = crashed;
    smokes->SetActive(true);
}

} // namespace velmora
