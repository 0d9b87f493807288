#include "menus/ToggleController.h"

#include "config/SavedData.h"
#include "menus/SettingsMenu.h"

#include "platform/scene/Node.h"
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
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

void SetAlpha(platform::Node* icon, float alpha) {
    if (icon == nullptr) {
        return;
    }
    if (auto* group = icon->Get<platform::OpacityGroup>()) {
        group->alpha = alpha;
    }
}
} // namespace

void ToggleController::OnCreate() {
    toggle = GetNode().Get<platform::Rect>();
    handleTransform = handle != nullptr ? handle->Get<platform::Rect>() : nullptr;
    handleSize = handleTransform != nullptr ? handleTransform->width : 0.0f;
    const float width = toggle != nullptr ? toggle->width : 0.0f;
    onPosX = width * 0.5f - handleSize * 0.5f - handleOffset;
    offPosX = -onPosX;
}

void ToggleController::OnStart() {
    // A reload in the middle of an animation must not hand its progress to the new switch.
    t = 0.0f;
    switching = false;
    ShowState(SettingsMenu::isVibration);
}

void ToggleController::ShowState(bool on) {
    if (toggleBgImage != nullptr) {
        toggleBgImage->color = on ? onColorBg : offColorBg;
    }
    if (handle != nullptr) {
        handle->localPosition = {on ? onPosX : offPosX, 0.0f, 0.0f};
    }
    if (onIcon != nullptr) {
        onIcon->SetActive(on);
    }
    if (offIcon != nullptr) {
        offIcon->SetActive(!on);
    }
    SetAlpha(onIcon, 1.0f);
    SetAlpha(offIcon, 1.0f);
}

void ToggleController::Switching() {
    switching = true;
}

void ToggleController::OnFrame(float dt) {
    if (switching) {
        frameTime = dt;
        Toggle(SettingsMenu::isVibration);
    }
}

void ToggleController::Toggle(bool toggleStatus) {
    if (onIcon != nullptr && offIcon != nullptr && !(onIcon->ActiveSelf() && offIcon->ActiveSelf())) {
        onIcon->SetActive(true); // from now on the icons fade instead
        offIcon->SetActive(true);
    }
    const platform::Color bg =
        toggleStatus ? SmoothColor(onColorBg, offColorBg) : SmoothColor(offColorBg, onColorBg);
    if (toggleBgImage != nullptr) {
        toggleBgImage->color = bg;
    }
    Transparency(onIcon, toggleStatus ? 1.0f : 0.0f, toggleStatus ? 0.0f : 1.0f);
    Transparency(offIcon, toggleStatus ? 0.0f : 1.0f, toggleStatus ? 1.0f : 0.0f);
    SmoothMove(toggleStatus ? onPosX : offPosX, toggleStatus ? offPosX : onPosX);
}

platform::Color ToggleController::SmoothColor(platform::Color start, platform::Color end) {
    t += speed * frameTime;
    return {Lerp(start.r, end.r, t), Lerp(start.g, end.g, t), Lerp(start.b, end.b, t),
            Lerp(start.a, end.a, t)};
}

void ToggleController::Transparency(platform::Node* icon, float start, float end) {
    t += speed * frameTime;
    SetAlpha(icon, Lerp(start, end, t));
}

void ToggleController::SmoothMove(float startX, float endX) {
    t += speed * frameTime;
    if (handle != nullptr) {
        handle->localPosition = {Lerp(startX, endX, t), 0.0f, 0.0f};
    }
    StopSwitching();
}

void ToggleController::StopSwitching() {
    if (t <= 1.0f) {
        return;
    }
    switching = false;
    t = 0.0f;
    SettingsMenu::isVibration = !SettingsMenu::isVibration;
    SavedData::SetInt(SavedData::kVibration, SettingsMenu::isVibration ? 1 : 0);
    // The colour and the icons stepped with smaller progress values this frame: snap them all to the end.
    const bool on = SettingsMenu::isVibration;
    if (toggleBgImage != nullptr) {
        toggleBgImage->color = on ? onColorBg : offColorBg;
    }
    if (handle != nullptr) {
        handle->localPosition = {on ? onPosX : offPosX, 0.0f, 0.0f};
    }
    SetAlpha(onIcon, on ? 1.0f : 0.0f);
    SetAlpha(offIcon, on ? 0.0f : 1.0f);
}

void ToggleController::ResetClassState() {
    t = 0.0f;
}

} // namespace velmora
