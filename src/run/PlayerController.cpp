/*
 * Drives the player's vehicle and publishes the road speed and lane through static members.
 * OnStart finds the parts and makes this instance the driving one, but input waits until
 * EnableControls. From then on OnFrame advances a lane switch, reads the touch and turns a
 * finished swipe into a jump or a switch. Boosts run as routines that add to the shared speed and
 * take it off again. StopSpeed and ResetSpeed are the pair that halts the vehicle and sets it
 * going.
 */
#include "run/PlayerController.h"

#include "audio/GameSounds.h"
#include "config/Initialization.h"
#include "menus/SettingsMenu.h"
#include "run/Game.h"
#include "run/Pause.h"
#include "run/RoadPath.h"
#include "run/RoadRoom.h"
#include "run/SpawnTraffic.h"

#include "platform/animation/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Vibrator.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"

#include <cmath>
#include <utility>

namespace velmora {

namespace {
const platform::Registration<PlayerController> registration{
    "PlayerController", [](auto& t) {
        t.Field("speed", &PlayerController::speed);
        t.Field("cost", &PlayerController::cost);
        t.Field("crashed", &PlayerController::crashed);
        t.Field("switchSpeed", &PlayerController::switchSpeed);
        t.Op("ResetSpeed", &PlayerController::ResetSpeed);
        t.Op("DriveOut", &PlayerController::DriveOut);
        t.Op("Finished", &PlayerController::Finished);
        t.Op("DestroyVehicle", &PlayerController::DestroyVehicle);
        t.Op("StartJump", &PlayerController::StartJump);
        t.Op("EndJump", &PlayerController::EndJump);
        // A copy carries the authored values only; everything else is set up when it is first activated.
        t.CopyFieldsOnly();
        t.Reset(&PlayerController::ResetClassState);
    }};

// Puts the clip's first pose back and leaves it stopped.
void Rewind(platform::Animation& animation, const std::string& clip) {
    animation.Stop(clip);
    animation.Play(clip);
    animation.Sample();
    animation.Stop(clip);
}
} // namespace

void PlayerController::ResetClassState() {
    roadLane = 1;
    stopPlayer = false;
    boost = false;
    staticSpeed = 0.0f;
    staticSwitchSpeed = 0.0f;
    isJumping = false;
    finishedDriveIn = false;
    playerController = nullptr;
    boostsRunning = 0;
    boostsBlowing = 0;
}

PlayerController::~PlayerController() {
    // A newer vehicle may already have taken the pointer, so only its current owner clears it.
    if (playerController == this) {
        playerController = nullptr;
    }
}

void PlayerController::OnCreate() {
    platform::Node* parent = GetNode().Parent();
    if (parent == nullptr || parent->name != "Traffic") {
        SetEnabled(false);
        if (auto* own = GetNode().Get<platform::Animation>()) {
            own->SetEnabled(false);
        }
    }
}

void PlayerController::OnStart() {
    // A vehicle without its parts cannot be driven: it stays off and never becomes the driving one.
    platform::Parts parts(*this);
    anim = parts.Get<platform::Animation>("");
    shadowAnim = parts.Get<platform::Animation>("Square-Shadow");
    windAnim = parts.Get<platform::Animation>("Winds");
    fumeParticles = parts.Get<platform::ParticleEffect>("Vehicle/Fumes");
    bodyImage = parts.Get<platform::Image>("Vehicle/Body");
    bodyAnim = parts.Get<platform::Animation>("Vehicle/Body");
    smokes = parts.At("Vehicle/Smokes");
    if (!parts.Found()) {
        return;
    }

    playerController = this;
    platform::Node& node = GetNode();

    // The length a swipe must exceed, one hundredth of the screen height: 20 pixels on a screen
    // 2000 high.
    dragDistance = static_cast<float>(GetEngine().input.screenHeight / 100);

    finishedDriveIn = false;
    boost = false;
    stopPlayer = false;
    isJumping = false;
    Pause::pauseGame = false;
    enableControls = false;
    boostsRunning = 0;
    boostsBlowing = 0;

    roadLane = 1;
    // A journey of 1 or more means that no lane switch is running.
    journey = 1.0f;
    bufferedLane = 0;
    touchBegan = false;
    node.SetSiblingIndex(roadLane + 1);
    staticSpeed = speed;
    endPos = RoadPath::LocalPoint(node);
}

void PlayerController::OnFrame(float dt) {
    if (stopPlayer || !enableControls) {
        return;
    }
    platform::Node& node = GetNode();
    // At a switch speed of 10 and frames of 0.02 s, each frame adds 0.2 and the switch takes five.
    // At clamps an overshoot, so the last step lands on endPos.
    if (journey < 1.0f) {
        journey += dt * staticSwitchSpeed;
        RoadPath::Place(node, RoadPath::At(startPos, endPos, journey));
    }
    // Touches are read during a switch too, so that a swipe made meanwhile is never lost.
    ReadTouch();
    if (journey >= 1.0f) {
        // roadLane already changed when the switch began, but the place among the siblings follows
        // only now, at its end: lanes 0, 1 and 2 give 1, 2 and 3.
        node.SetSiblingIndex(roadLane + 1);
        if (bufferedLane != 0) {
            // The exchange empties the buffer before the switch starts, so one swipe moves the
            // vehicle once.
            SwitchBy(std::exchange(bufferedLane, 0));
        }
    }
}

void PlayerController::ReadTouch() {
    const platform::Input& input = GetEngine().input;
    if (input.TouchCount() != 1) {
        return;
    }
    const platform::Touch& touch = input.GetTouch(0);
    switch (touch.phase) {
    case platform::TouchPhase::Began:
        touchStart = touch.position;
        touchLast = touch.position;
        touchBegan = true;
        break;
    case platform::TouchPhase::Moved:
        touchLast = touch.position;
        break;
    case platform::TouchPhase::Ended:
        touchLast = touch.position;
        // A touch whose start was not seen (it began before the controls were on) decides nothing.
        if (touchBegan) {
            touchBegan = false;
            Decide();
        }
        break;
    case platform::TouchPhase::Stationary:
    case platform::TouchPhase::Cancelled:
        break;
    }
}

void PlayerController::Decide() {
    float dx = touchLast.x - touchStart.x;
    float dy = touchLast.y - touchStart.y;
    if (std::fabs(dx) <= dragDistance && std::fabs(dy) <= dragDistance) {
        return; // a tap
    }
    // The longer axis decides and a tie counts as horizontal: 30 right and 30 up is a jump. A
    // swipe to the left does nothing.
    if (std::fabs(dy) <= std::fabs(dx)) {
        // A jump may start in the middle of a lane switch.
        if (dx > 0.0f && !isJumping) {
            Jump();
        }
        return;
    }
    // Upward movement has a positive dy, and lanes are numbered from the top, so up lowers the
    // lane number.
    int laneChange = dy > 0.0f ? -1 : +1;
    if (journey < 1.0f) {
        bufferedLane = laneChange; // the latest swipe made during a switch runs when the switch ends
    } else {
        SwitchBy(laneChange);
    }
}

void PlayerController::SwitchBy(int laneChange) {
    // The lane is checked when the switch is about to run, so a buffered swipe is judged by the
    // lane the vehicle has reached. At the outer lanes a swipe further out is dropped.
    if (laneChange < 0 && roadLane > 0) {
        Up();
    } else if (laneChange > 0 && roadLane < 2) {
        Down();
    }
}

void PlayerController::SwitchLane(float dy, int laneChange) {
    // Call this only with no switch running. The end is measured from where the vehicle stands, so
    // starting 20 units into a move of 45 would end at 65, between two lanes.
    startPos = RoadPath::LocalPoint(GetNode());
    endPos = {startPos.x, startPos.y + dy};
    journey = 0.0f;
    GameSounds::Play(Initialization::Config().sounds.carSwitchLane);
    // Changes at once, so readers of roadLane see the target lane while the vehicle is still on
    // its way.
    roadLane += laneChange;
}

void PlayerController::Up() {
    SwitchLane(kLaneSpacing, -1);
}

void PlayerController::Down() {
    SwitchLane(-kLaneSpacing, +1);
}

void PlayerController::Jump() {
    anim->Play("Jump");
    shadowAnim->Play("ShadowJump");
    GameSounds::Play(Initialization::Config().sounds.carJump);
}

void PlayerController::StartJump() {
    isJumping = true;
}

void PlayerController::EndJump() {
    isJumping = false;
}

void PlayerController::BoostSpeed(float amount) {
    if (playerController != nullptr) {
        playerController->StartRoutine(playerController->Boost(amount));
    }
}

platform::Routine PlayerController::Boost(float amount) {
    ++boostsRunning;
    ++boostsBlowing;
    boost = true;
    fumeParticles->Play();
    // The fumes have to be playing by now because BlowWind loops only while they do. The flag
    // keeps overlapping boosts from starting a second loop.
    if (!windBlowing) {
        StartRoutine(BlowWind());
    }
    // Speed changes by differences, not to a stored value, so overlapping boosts add up. An amount
    // of 5 adds 0.5 ten times over about 0.1 s, and the second loop takes the same 5 off over
    // about 0.5 s.
    for (int i = 0; i < 10; ++i) {
        co_await platform::Seconds(0.01f);
        staticSpeed += amount * 0.1f;
    }
    co_await platform::Seconds(3.0f);
    if (--boostsBlowing == 0) {
        fumeParticles->Stop();
    }
    for (int i = 0; i < 10; ++i) {
        co_await platform::Seconds(0.05f);
        staticSpeed -= amount * 0.1f;
    }
    co_await platform::Seconds(0.5f);
    // The flag outlasts the slowdown by half a second, and only the last boost still running
    // lowers it.
    if (--boostsRunning == 0) {
        boost = false;
    }
}

platform::Routine PlayerController::BlowWind() {
    windBlowing = true;
    while (fumeParticles->IsPlaying()) {
        windAnim->Play("Winds");
        // Starts the clip again 0.2 s before its end: one of 1 s is replayed every 0.8 s.
        co_await platform::Seconds(windAnim->ClipLength("Winds") - 0.2f);
    }
    windAnim->Stop("Winds");
    windBlowing = false;
}

void PlayerController::Crash() {
    PlayerController* pc = playerController;
    // The shared state is set before the null check, so the run ends through Game::Dead even when
    // no vehicle is driving.
    staticSpeed = 0.0f;
    staticSwitchSpeed = 0.0f;
    stopPlayer = true;
    if (pc == nullptr) {
        Game::Dead();
        return;
    }
    // From here on ResetSpeed refuses to restart this vehicle and Pause::CanPause returns false.
    pc->hasCrashed = true;
    pc->bodyImage->sprite = pc->crashed;
    pc->bodyAnim->Stop("Idle");
    pc->smokes->SetActive(true);
    // Optional: a desktop with no game controller connected has nothing to vibrate.
    platform::Vibrator* vibrator = pc->GetEngine().services.vibrator;
    if (SettingsMenu::isVibration && vibrator != nullptr) {
        vibrator->Vibrate();
    }
    Rewind(*pc->anim, "Jump");
    Rewind(*pc->shadowAnim, "ShadowJump");
    Game::Dead();
}

void PlayerController::StopSpeed() {
    PlayerController* pc = playerController;
    if (pc == nullptr) {
        return;
    }
    // A boost left waiting would go on changing staticSpeed after it is set to 0. Stopped routines
    // never reach their own clean-up, so the counters and flags are cleared here; a windBlowing
    // left true would block the wind in later boosts.
    pc->StopAllRoutines();
    pc->windBlowing = false;
    boostsRunning = 0;
    boostsBlowing = 0;
    boost = false;
    staticSpeed = 0.0f;
    staticSwitchSpeed = 0.0f;
    stopPlayer = true;
    // Holds a jump in mid-air during a pause; ResetSpeed switches the animation on again.
    pc->anim->SetEnabled(false);
}

void PlayerController::ResetSpeed() {
    // A crashed vehicle stays where it is until the scene is reloaded, even if a pause is resumed. Only
    // the driving vehicle has its parts: a call on any other copy does nothing.
    if (hasCrashed || playerController != this) {
        return;
    }
    // Rebuilt from the authored speed and the increase so far: 10 and 2 give 12.
    staticSpeed = speed + SpawnTraffic::increaseSpeed;
    staticSwitchSpeed = switchSpeed;
    if (stopPlayer || !anim->IsEnabled()) {
        stopPlayer = false;
        anim->SetEnabled(true);
    }
}

void PlayerController::ResetPosition() {
    if (playerController == nullptr) {
        return;
    }
    platform::Node& node = playerController->GetNode();
    // Only x and y go to the origin; z is kept.
    node.SetWorldPosition({0.0f, 0.0f, node.WorldPosition().z});
}

void PlayerController::EnableControls() {
    if (playerController == nullptr) {
        return;
    }
    playerController->enableControls = true;
    // OnStart sets the road speed but not the switch speed, which comes from here. At 0 a lane
    // switch would never advance.
    playerController->ResetSpeed();
    RoadRoom::GiveRoom();
}

void PlayerController::DriveOut() {
    if (playerController != nullptr) {
        playerController->anim->Play("DriveOut");
    }
}

void PlayerController::DestroyVehicle() {
    GetNode().Remove();
}

void PlayerController::Finished() {
    // Stays raised until the next vehicle's OnStart or the class reset lowers it.
    finishedDriveIn = true;
}

} // namespace velmora
