/*
 * Mirrors the ad networks' display state onto three bare child nodes. Build creates them once,
 * hidden; after that OnAnimate polls Display() and Apply switches the children when the state has
 * changed. Close and Skip carry a press the other way, to the networks, and the result comes back
 * through a later Display().
 */
#include "platform/ads/AdOverlay.h"

#include "platform/ads/StandInAdNetworks.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

namespace platform {

namespace {

const Registration<AdOverlay> registration{"AdOverlay", [](auto& t) {
                                               t.Op("Close", &AdOverlay::Close);
                                               t.Op("Skip", &AdOverlay::Skip);
                                           }};

// The view is 480 x 270 units, origin at the centre; the standard banner is 240 x 37.5 units there.
constexpr float kBannerHeight = 37.5f;
constexpr float kBottom = -135.0f;

} // namespace

void AdOverlay::Close() {
    if (networks_ != nullptr) {
        networks_->Close();
    }
}

void AdOverlay::Skip() {
    if (networks_ != nullptr) {
        networks_->Skip();
    }
}

void AdOverlay::OnCreate() {
    Build();
}

void AdOverlay::Build() {
    if (built_) {
        return;
    }
    built_ = true;
    Node& node = GetNode();
    Node& banner = node.CreateChild("Banner");
    // The position is the strip's centre, so half its height is added to the bottom edge: -135 +
    // 18.75 = -116.25.
    banner.localPosition = {0.0f, kBottom + kBannerHeight / 2.0f, 0.0f};
    node.CreateChild("Interstitial").CreateChild("Close").localPosition = {216.0f, 111.0f, 0.0f};
    Node& video = node.CreateChild("Video");
    video.CreateChild("Countdown");
    video.CreateChild("Skip").localPosition = {190.0f, -110.0f, 0.0f};
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        node.Child(i)->SetActive(false);
    }
    // A default AdDisplay describes the all-hidden state just set, so Apply's first comparison
    // matches the screen.
    shown_ = AdDisplay{};
}

void AdOverlay::OnAnimate(float) {
    if (networks_ != nullptr) {
        Apply(networks_->Display());
    }
}

void AdOverlay::Apply(const AdDisplay& display) {
    if (display == shown_) {
        return;
    }
    shown_ = display;
    Node& node = GetNode();
    node.Child("Banner")->SetActive(display.banner);
    node.Child("Interstitial")->SetActive(display.screen == AdScreen::Interstitial);
    node.Child("Video")->SetActive(display.screen == AdScreen::Video);
}

} // namespace platform
