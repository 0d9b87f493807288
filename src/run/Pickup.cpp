/*
 * Slides a pickup along its path at the shared road speed and calls the subclass's Collect on the
 * first valid touch of a pass. At the path's end it deactivates and rewinds itself.
 */
#include "run/Pickup.h"

#include "run/PlayerController.h"
#include "run/RoadPath.h"

#include "platform/scene/Node.h"

namespace velmora {

void Pickup::OnStart() {
    startPos = RoadPath::LocalPoint(GetNode());
    endPos = RoadPath::EndOf(startPos);
    playerEnter = false;
    journey = 0.0f;
}

void Pickup::OnPhysicsStep(float dt) {
    platform::Node& node = GetNode();
    if (journey < 1.0f) {
        // At road speed 10 the journey grows by 1 per second, so a pass lasts one second.
        journey += dt * PlayerController::staticSpeed * 0.1f;
        RoadPath::Place(node, RoadPath::At(startPos, endPos, journey));
        return;
    }
    node.SetActive(false);
    playerEnter = false;
    journey = 0.0f;
    RoadPath::Place(node, startPos);
}

void Pickup::OnContactStay(platform::Node& other) {
    if (other.tag != "Player" || PlayerController::isJumping || playerEnter ||
        RoadPath::LaneOf(GetNode()) != PlayerController::roadLane) {
        return;
    }
    playerEnter = true;
    journey = kCollectedJourney;
    Collect();
}

} // namespace velmora
