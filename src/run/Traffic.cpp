/*
 * Moves a pooled vehicle along its lane by a journey value, normally up to 1, and takes it off the
 * road afterwards. Activation only marks the copy as entering; the next unpaused physics step
 * picks its starting journey through RoadRoom, and later steps advance it and settle its distance
 * to the lane's other traffic. Contact with the player either knocks it onto a separate path or
 * crashes the player. Both paths share the journey and end in the same return to the pool.
 */
#include "run/Traffic.h"

#include "audio/GameSounds.h"
#include "config/Initialization.h"
#include "menus/Flash.h"
#include "run/Pause.h"
#include "run/PlayerController.h"
#include "run/RoadPath.h"
#include "run/RoadRoom.h"
#include "run/SpawnTraffic.h"
#include "run/Tools.h"

#include "platform/animation/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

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
    // With a part missing, started stays false, so OnLane keeps this copy out of the lane's
    // spacing.
    if (!parts.Found()) {
        return;
    }
    startPos = RoadPath::LocalPoint(GetNode());
    endPos = RoadPath::EndOf(startPos);
    defStartPos = startPos;
    defEndPos = endPos;
    normal = bodyImage->sprite;
    started = true;
}

void Traffic::OnEnable() {
    entering = true;
}

// An entering copy has no settled journey yet, and a knocked one measures its journey on another
// path, so neither may be compared with the lane's traffic.
bool Traffic::OnLane() const {
    return started && !entering && !push && GetNode().ActiveSelf();
}

// Journeys per second: with the road at 10 and the vehicle at 4 this gives 0.6. It turns negative
// when the vehicle is the faster one.
float Traffic::Rate() const {
    return (PlayerController::staticSpeed - speed) * 0.1f;
}

// Measured on the default path, so a knock that replaces startPos and endPos leaves it unchanged.
float Traffic::Span() const {
    return std::fabs(defEndPos.x - defStartPos.x);
}

void Traffic::PlaceAt(float to) {
    journey = to;
    // The entry point only moves back here: from -0.2, a placement at -0.35 lowers it to -0.35,
    // and a later one at 0.5 leaves it there.
    entry = std::min(entry, to);
    // Past the end it is drawn further on for the step before it leaves, never held over the car behind.
    RoadPath::Place(GetNode(), RoadPath::At(startPos, endPos, journey, entry, journey));
}

void Traffic::ReturnToPool() {
    platform::Node& node = GetNode();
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
    entry = 0.0f;
    passedRoad = false;
    // Back at the start while in the pool, so that the next activation never shows the old end point.
    RoadPath::Place(node, startPos);
}

void Traffic::OnPhysicsStep(float dt) {
    if (Pause::pauseGame) {
        return;
    }
    if (entering) {
        entering = false;
        if (!push) {
            PlaceAt(std::min(journey, RoadRoom::Entry(GetNode(), Span(), Rate(), true)));
        }
    }
    // Tested before the step, so a step from 0.99 to 1.01 is still drawn and the following one
    // returns the copy.
    if (journey < 1.0f) {
        if (push) {
            journey += dt * kPushRate;
            RoadPath::Place(GetNode(), RoadPath::At(startPos, endPos, journey));
        } else {
            // A vehicle faster than the road speed (after a crash) backs up to where it entered and waits.
            journey = std::max(entry, journey + dt * Rate());
            RoadRoom::KeepDistance(*this);
            // KeepDistance may raise this vehicle's journey without drawing it, so it is placed
            // only afterwards.
            PlaceAt(journey);
        }
        return;
    }
    ReturnToPool();
}

void Traffic::OnContactBegin(platform::Node& other) {
    if (other.tag == "Player" && RoadPath::LaneOf(GetNode()) == PlayerController::roadLane) {
        if (PlayerController::boost) {
            // The knock starts from where the vehicle is now, with its journey counted afresh from
            // 0 along the new path.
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
            speed = 0.0f; // it stays where it is for the rest of the scene
            PlayerController::Crash();
        }
        ShowCrashed();
        GameSounds::Play(Initialization::Config().sounds.carCrash);
    }
    if (other.name == "Road") {
        // RoadRoom::GiveRoom reads this to pool the vehicle instead of moving it back over the
        // region.
        passedRoad = true;
        SpawnTraffic::Passed();
        if (GetEngine().random.Range(0, 20) == 0) {
            GameSounds::Play(Initialization::Config().sounds.carHonk);
        }
    }
}

void Traffic::ShowCrashed() {
    bodyAnim->Stop("Idle");
    bodyImage->sprite = crashed;
    smokes->SetActive(true);
}

} // namespace velmora
