/*
 * Moves a road obstacle from its start point to the end of its lane and settles what happens when
 * the player's vehicle meets it. Each physics step advances `journey` from the entry towards 1,
 * then switches the node off and rewinds it for the next activation. A boosted hit borrows the
 * same stepping by swapping in a short path off the road, so the lane path is kept apart in
 * `defStartPos` and `defEndPos`.
 */
#include "run/Trap.h"

#include "audio/GameSounds.h"
#include "config/Initialization.h"
#include "menus/Flash.h"
#include "run/PlayerController.h"
#include "run/RoadPath.h"
#include "run/RoadRoom.h"
#include "run/Tools.h"
#include "run/Traffic.h"

#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
const platform::Registration<Trap> registration{"Trap"};
} // namespace

void Trap::OnStart() {
    startPos = RoadPath::LocalPoint(GetNode());
    endPos = RoadPath::EndOf(startPos);
    defStartPos = startPos;
    defEndPos = endPos;
    playerEnter = false;
    started = true;
}

void Trap::OnEnable() {
    entering = true;
}

bool Trap::OnLane() const {
    return started && !entering && !push && GetNode().ActiveSelf();
}

// At a road speed of 5 this gives 0.5, so a full lane takes two seconds.
float Trap::Rate() const {
    return PlayerController::staticSpeed * 0.1f;
}

float Trap::Span() const {
    return std::fabs(defEndPos.x - defStartPos.x);
}

// `entry` is lowered before the point is computed, so it is never above `journey` here.
void Trap::PlaceAt(float to) {
    journey = to;
    entry = std::min(entry, to);
    RoadPath::Place(GetNode(), RoadPath::At(startPos, endPos, journey, entry));
}

void Trap::OnPhysicsStep(float dt) {
    platform::Node& node = GetNode();
    if (entering) {
        entering = false;
        if (!push) {
            PlaceAt(std::min(journey, RoadRoom::Entry(node, Span(), Rate(), false)));
        }
    }
    // The end is tested before moving: a knock-away with steps of 0.05 s gains 0.25 each, reaches
    // 1 on the fourth and switches off on the fifth.
    if (journey < 1.0f) {
        float rate = push ? Traffic::kPushRate : Rate();
        journey += dt * rate;
        RoadPath::Place(node, RoadPath::At(startPos, endPos, journey, push ? 0.0f : entry));
        return;
    }
    node.SetActive(false);
    // The lane path must be back before the final placement, which uses `startPos`.
    if (push) {
        push = false;
        startPos = defStartPos;
        endPos = defEndPos;
    }
    journey = 0.0f;
    entry = 0.0f;
    RoadPath::Place(node, startPos);
}

void Trap::OnContactStay(platform::Node& other) {
    // A trap already flying off the road is harmless and is knocked away only once.
    if (other.tag != "Player" || PlayerController::isJumping || playerEnter || push ||
        RoadPath::LaneOf(GetNode()) != PlayerController::roadLane) {
        return;
    }
    if (PlayerController::boost) {
        // The flight starts where the trap was hit, so it doesn't jump.
        startPos = RoadPath::LocalPoint(GetNode());
        endPos = startPos + RoadPath::kKnockAway;
        push = true;
        journey = 0.0f;
        Tools::ChallengeIncrease("I Hate Traps!");
        Tools::ChallengeIncrease("Strong Mouse!");
        Tools::ChallengeIncrease("Trap Killer!");
    } else {
        Flash::Show();
        PlayerController::Crash();
        playerEnter = true;
    }
    GameSounds::Play(Initialization::Config().sounds.carCrash);
}

// Counting at the start of a contact rewards a jump once, however long the overlap lasts.
void Trap::OnContactBegin(platform::Node& other) {
    if (other.tag != "Player" || !PlayerController::isJumping) {
        return;
    }
    Tools::AchievementIncrease("Avoid Problems!");
    Tools::AchievementIncrease("Bouncy Bouncy!");
    Tools::AchievementIncrease("Like A Bunny!");
    Tools::ChallengeIncrease("You Better Jump!");
    Tools::ChallengeIncrease("Not Today!");
    Tools::ChallengeIncrease("Up And Down!");
}

} // namespace velmora
