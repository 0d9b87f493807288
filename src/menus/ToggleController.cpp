/*
 * Animates the switch between two end states. Switching only raises a flag; from then on OnFrame
 * calls Toggle, whose four steps move the background, both icons and the knob along one static
 * progress value. The flag in SettingsMenu keeps its old value throughout, so Toggle animates away
 * from it, and StopSwitching flips and stores it once progress passes 1. OnCreate must have
 * measured the end positions before OnStart places the knob.
 */
#include "menus/ToggleController.h"

#include "config/SavedData.h"
#include "menus/SettingsMenu.h"

#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/Rect.h"

#include <algorithm>

namespace velmora {

namespace {
const platform::Registration<ToggleController> registration{
    "ToggleController", [](auto& t) {
        t.Reset(&ToggleController::ResetClassState);
        t.Field("onColorBg", &ToggleController::onColorBg);
        t.Field("offColorBg", &ToggleController::offColorBg);
        t.Field("toggleBgImage", &ToggleController::toggleBgImage);
        t.Field("handle", &ToggleController::handle);
        t.Field("onIcon", &ToggleController::onIcon);
        t.Field("offIcon", &ToggleController::offIcon);
        t.Field("speed", &ToggleController::speed);
        t.Field("handleOffset", &ToggleController::handleOffset);
        t.Op("Switching", &ToggleController::Switching);
    }};

float Lerp(float a, float b, float t) {
    // Progress can pass 1 on the last frame; clamping holds the result at b.
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
} // namespace

void ToggleController::OnCreate() {
    platform::Parts parts(*this);
    toggle = parts.Get<platform::Rect>("");
    parts.Field(toggleBgImage, "toggleBgImage");
    if (parts.Field(handle, "handle") != nullptr) {
        handleTransform = parts.Get<platform::Rect>(*handle, "");
    }
    if (parts.Field(onIcon, "onIcon") != nullptr) {
        onFade = parts.Get<platform::OpacityGroup>(*onIcon, "");
    }
    if (parts.Field(offIcon, "offIcon") != nullptr) {
        offFade = parts.Get<platform::OpacityGroup>(*offIcon, "");
    }
    if (!parts.Found()) {
        return;
    }
    handleSize = handleTransform->width;
    // With a width of 100, a knob of 40 and an offset of 5 this is 50 - 20 - 5 = 25, and the off
    // position is -25.
    onPosX = toggle->width * 0.5f - handleSize * 0.5f - handleOffset;
    offPosX = -onPosX;
}

void ToggleController::OnStart() {
    // A reload in the middle of an animation must not hand its progress to the new switch.
    t = 0.0f;
    switching = false;
    ShowState(SettingsMenu::isVibration);
}

void ToggleController::ShowState(bool on) {
    toggleBgImage->color = on ? onColorBg : offColorBg;
    handle->localPosition = {on ? onPosX : offPosX, 0.0f, 0.0f};
    onIcon->SetActive(on);
    offIcon->SetActive(!on);
    // Here the inactive node hides the other icon, so both can be opaque.
    onFade->alpha = 1.0f;
    offFade->alpha = 1.0f;
}

void ToggleController::Switching() {
    // A tap during the animation changes nothing, neither its direction nor its progress.
    switching = true;
}

void ToggleController::OnFrame(float dt) {
    if (switching) {
        frameTime = dt;
        Toggle(SettingsMenu::isVibration);
    }
}

void ToggleController::Toggle(bool toggleStatus) {
    // Both icons stay active after the first animation, so later ones skip this.
    if (!(onIcon->ActiveSelf() && offIcon->ActiveSelf())) {
        onIcon->SetActive(true); // from now on the icons fade instead
        offIcon->SetActive(true);
    }
    const platform::Color background =
        toggleStatus ? SmoothColor(onColorBg, offColorBg) : SmoothColor(offColorBg, onColorBg);
    toggleBgImage->color = background;
    Transparency(*onFade, toggleStatus ? 1.0f : 0.0f, toggleStatus ? 0.0f : 1.0f);
    Transparency(*offFade, toggleStatus ? 0.0f : 1.0f, toggleStatus ? 1.0f : 0.0f);
    // Must come last: it may end the animation, reset the progress and snap the parts to their end
    // state, which a later step would overwrite.
    SmoothMove(toggleStatus ? onPosX : offPosX, toggleStatus ? offPosX : onPosX);
}

platform::Color ToggleController::SmoothColor(platform::Color start, platform::Color end) {
    // Four such advances run per frame: at speed 1 and 0.02 s a frame, progress reaches 0.08 after
    // one frame and 1.04 after 13, so the switch takes 0.26 s.
    t += speed * frameTime;
    return {Lerp(start.r, end.r, t), Lerp(start.g, end.g, t), Lerp(start.b, end.b, t),
            Lerp(start.a, end.a, t)};
}

void ToggleController::Transparency(platform::OpacityGroup& icon, float start, float end) {
    t += speed * frameTime;
    icon.alpha = Lerp(start, end, t);
}

void ToggleController::SmoothMove(float startX, float endX) {
    t += speed * frameTime;
    handle->localPosition = {Lerp(startX, endX, t), 0.0f, 0.0f};
    StopSwitching();
}

void ToggleController::StopSwitching() {
    if (t <= 1.0f) {
        return;
    }
    switching = false;
    t = 0.0f;
    // Flipped and stored only now, so a reload halfway through keeps the old setting.
    SettingsMenu::isVibration = !SettingsMenu::isVibration;
    SavedData::SetInt(SavedData::kVibration, SettingsMenu::isVibration ? 1 : 0);
    // The colour and the icons stepped with smaller progress values this frame: snap them all to the end.
    const bool on = SettingsMenu::isVibration;
    toggleBgImage->color = on ? onColorBg : offColorBg;
    handle->localPosition = {on ? onPosX : offPosX, 0.0f, 0.0f};
    // Alpha alone hides the other icon from here on; both nodes stay active.
    onFade->alpha = on ? 1.0f : 0.0f;
    offFade->alpha = on ? 0.0f : 1.0f;
}

void ToggleController::ResetClassState() {
    t = 0.0f;
}

} // namespace velmora
