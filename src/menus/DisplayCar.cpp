/*
 * Puts a copy of a vehicle template under the showcase node, plays it in with a flash and removes
 * it after it has played out. Callers reach it through a static instance, set only once the
 * animation is found, so a scene without a working showcase ignores NewCar. The copy's pointer
 * doubles as the state: it stays set through the closing clip until DestroyVehicle clears it.
 */
#include "menus/DisplayCar.h"

#include "menus/Flash.h"
#include "menus/MainMenu.h"

#include "platform/animation/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<DisplayCar> registration{"DisplayCar", [](auto& t) {
                                                          t.Reset(&DisplayCar::ResetClassState);
                                                          t.Op("DisplayCarOut", &DisplayCar::DisplayCarOut);
                                                          t.Op("DestroyVehicle", &DisplayCar::DestroyVehicle);
                                                      }};

// Among the showcase's children the vehicle sits above its backdrop and glow, below its title.
constexpr int kVehicleSiblingIndex = 2;
} // namespace

DisplayCar::~DisplayCar() {
    // A duplicate that removed itself must not unregister the showcase in use.
    if (instance == this) {
        instance = nullptr;
    }
}

void DisplayCar::OnCreate() {
    // An instance that is out of the scene or already removed does not count, so a new showcase
    // can take over from it.
    if (instance != nullptr && instance != this && instance->InScene() && !instance->GetNode().IsRemoved()) {
        GetNode().Remove();
        return;
    }
    // Taken on creation: a purchase may show its vehicle before the showcase's first activation.
    platform::Parts parts(*this);
    anim = parts.Get<platform::Animation>("");
    if (!parts.Found()) {
        return; // no showcase: a purchase shows nothing
    }
    instance = this;
}

void DisplayCar::NewCar(const platform::Node& vehicleTemplate) {
    if (instance == nullptr) {
        return;
    }
    DisplayCar& showcase = *instance;
    platform::Node& copy = platform::Instantiate(vehicleTemplate, showcase.GetNode());
    showcase.vehicle = &copy;
    copy.SetSiblingIndex(kVehicleSiblingIndex);
    if (platform::Node* body = copy.Child("Vehicle")) {
        // The body goes to world x 0 and y 0 wherever the template placed it; its depth is kept.
        body->SetWorldPosition({0.0f, 0.0f, body->WorldPosition().z});
    }
    if (platform::Node* shadow = copy.Child("Square-Shadow")) {
        shadow->SetActive(false);
    }
    // The template may still be black at this point, since the garage paints silhouettes on the
    // templates themselves; Buy whitens it only after this call.
    MainMenu::Paint(copy, {1.0f, 1.0f, 1.0f, 1.0f});
    Flash::Show();
    showcase.anim->Play("DisplayCarIn");
}

void DisplayCar::DisplayCarOut() {
    // Off (no animation): its close control has nothing to close.
    if (!IsEnabled()) {
        return;
    }
    anim->Play("DisplayCarOut");
}

void DisplayCar::OnFrame(float /*dt*/) {
    // A back press during the closing clip does not play it again. A vehicle is only ever set on a
    // showcase that has its animation, so anim needs no check once vehicle is known.
    if (GetEngine().input.backKeyDown && vehicle != nullptr && !anim->IsPlaying("DisplayCarOut")) {
        DisplayCarOut();
    }
}

bool DisplayCar::IsShowing() {
    return instance != nullptr && instance->vehicle != nullptr;
}

void DisplayCar::DestroyVehicle() {
    if (vehicle != nullptr) {
        vehicle->Remove();
        vehicle = nullptr;
    }
}

void DisplayCar::ResetClassState() {
    instance = nullptr;
}

} // namespace velmora
