/*
 * Puts a vehicle on the tutorial's road and gives the player control of it from a routine that
 * carries on after OnStart returns. OnStart finds the road node, loads the vehicles, picks one by
 * its saved index and starts HandOver, which waits on PlayerController's static state.
 * TutorialCircle is independent of this and forwards a call to Tutorial::Change.
 */
#include "menus/TutorialRoad.h"

#include "config/SavedData.h"
#include "menus/Tutorial.h"
#include "run/PlayerController.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"

#include <vector>

namespace velmora {

namespace {
const platform::Registration<TutorialRoad> registration{"TutorialRoad", [](auto& t) {
                                                            t.Field("traffic", &TutorialRoad::traffic);
                                                            t.Field("driveInTimeout",
                                                                    &TutorialRoad::driveInTimeout);
                                                        }};
const platform::Registration<TutorialCircle> circleRegistration{"TutorialCircle", [](auto& t) {
                                                                    t.Field("tutorial",
                                                                            &TutorialCircle::tutorial);
                                                                    t.Op("Change", &TutorialCircle::Change);
                                                                }};
} // namespace

void TutorialRoad::OnStart() {
    platform::Parts parts(*this);
    if (parts.Field(traffic, "traffic") == nullptr) {
        return; // logged, and the road is off
    }
    std::vector<platform::Node*> vehicles = GetEngine().resources.LoadAll(kPlayerPath);
    if (vehicles.empty()) {
        GetEngine().log.Error("<b>(Tutorial)</b> No vehicle to drive.");
        return;
    }
    int selected = SavedData::GetInt(SavedData::kSelectedVehicle);
    // An index outside the loaded list falls back to the first vehicle: with 5 loaded, both -1 and
    // 5 become 0. The empty list has already returned, so index 0 exists.
    if (selected < 0 || static_cast<size_t>(selected) >= vehicles.size()) {
        selected = 0;
    }
    platform::Instantiate(*vehicles[static_cast<size_t>(selected)], *traffic);
    StartRoutine(HandOver());
}

platform::Routine TutorialRoad::HandOver() {
    co_await platform::NextFrame(); // the copy's first activation runs at the next tick
    // Taken after the one-tick wait, so a routine resuming at 10 s with the default timeout of 3
    // stops waiting at 13 s, even if finishedDriveIn stays false.
    const double deadline = GetEngine().Time() + driveInTimeout;
    co_await platform::WaitUntil(
        [this, deadline] { return PlayerController::finishedDriveIn || GetEngine().Time() >= deadline; });
    // Reached whether the drive-in finished or timed out.
    PlayerController::ResetPosition();
    PlayerController::EnableControls();
}

void TutorialCircle::OnStart() {
    platform::Parts parts(*this);
    parts.Field(tutorial, "tutorial");
}

void TutorialCircle::Change() {
    // Tutorial::Change checks its own IsEnabled too, so both components must be on for the call to
    // have an effect.
    if (IsEnabled()) {
        tutorial->Change();
    }
}

} // namespace velmora
