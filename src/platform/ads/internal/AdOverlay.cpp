/*
 * Builds the banner and the two full-screen panels once, as hidden children of the overlay's node,
 * then on each OnAnimate compares the networks' display with the one last applied and touches the
 * children only when they differ. Presses travel the other way: a panel's button names an
 * operation, the registration maps it to Close or Skip, and that method passes it to the networks.
 * The panel itself goes only when a later display no longer names it. Build must run before Apply,
 * which finds the children by the names given there.
 */
#include "platform/ads/internal/AdOverlay.h"

#include "platform/ads/StandInAdNetworks.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Anchor.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ScreenView.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

// The button bindings made in Build carry these names as strings, so a rename has to be made in
// both places.
const Registration<AdOverlay> registration{"AdOverlay", [](auto& t) {
                                               t.Op("Close", &AdOverlay::Close);
                                               t.Op("Skip", &AdOverlay::Skip);
                                           }};

// The safe view is 480 x 270 units, origin at the centre; the standard banner is 240 x 37.5 units there.
constexpr float kViewHeight = ScreenView::kViewHeight;
constexpr float kBannerWidth = 240.0f;
constexpr float kBannerHeight = 37.5f;

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kPanel{0.06f, 0.07f, 0.09f, 1.0f};
const Color kMuted{0.7f, 0.74f, 0.8f, 1.0f};
const Color kControl{1.0f, 1.0f, 1.0f, 0.2f};

Node& Box(Node& parent, const std::string& name, Vec2 at, Vec2 size) {
    Node& node = parent.CreateChild(name);
    node.localPosition = {at.x, at.y, 0.0f};
    node.Add<Rect>().SetSizeDelta(size);
    return node;
}

void Fill(Node& node, Color color, bool blocksPointer) {
    auto& image = node.Add<Image>();
    image.color = color;
    image.raycastTarget = blocksPointer;
}

void Label(Node& node, const std::string& text, float fontSize, Color color, bool bold = false) {
    auto& label = node.Add<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.bold = bold;
    label.richText = false;
}

// A button on the panel calling `operation` of the overlay on `target`.
void ControlButton(Node& panel, Node& target, const std::string& name, Vec2 at, Vec2 size,
                   const std::string& caption, const std::string& operation) {
    Node& node = Box(panel, name, at, size);
    Fill(node, kControl, true);
    Binding click;
    // The target is the overlay's node, not the panel, because that is where the AdOverlay with
    // the operation lives.
    click.target = &target;
    click.operation = operation;
    node.Add<Button>().onClick.push_back(click);
    Label(Box(node, "Label", {0.0f, 0.0f}, size), caption, 14.0f, kWhite, true);
}

void AnchorTo(Node& node, HorizontalAlignment horizontal, VerticalAlignment vertical) {
    node.Add<Anchor>().alignment = {horizontal, vertical};
}

Node& FullScreen(Node& parent, const std::string& name) {
    // A little past the widest and the tallest screen shown, so no edge of the world peeks out.
    Node& panel =
        Box(parent, name, {0.0f, 0.0f}, {ScreenView::kMaxWidth + 8.0f, ScreenView::kMaxHeight + 8.0f});
    Fill(panel, kPanel, true); // covers the game, so nothing under it takes the pointer
    // Both labels start empty; Apply writes them when the panel is shown.
    Label(Box(panel, "Title", {0.0f, 20.0f}, {400.0f, 40.0f}), "", 24.0f, kWhite, true);
    Label(Box(panel, "Countdown", {0.0f, -20.0f}, {400.0f, 24.0f}), "", 14.0f, kMuted);
    return panel;
}

// The child must exist, since the result of Find is used unchecked; one without a Text is left
// alone.
void SetLabel(Node& parent, const char* child, const std::string& text) {
    if (auto* label = parent.Find(child)->Get<Text>()) {
        label->text = text;
    }
}

} // namespace

std::string AdOverlay::TitleText(const AdDisplay& display) {
    switch (display.screen) {
    case AdScreen::Interstitial:
        return "Test interstitial";
    case AdScreen::Video:
        return display.network == "orvex" ? "Orvex test video" : "AdMob test video";
    case AdScreen::None:
        break;
    }
    return "";
}

// The countdown is already rounded up, so 4.2 seconds left reads "Reward in 5".
std::string AdOverlay::CountdownText(const AdDisplay& display) {
    switch (display.screen) {
    case AdScreen::Interstitial:
        return "Closes in " + std::to_string(display.countdown);
    case AdScreen::Video:
        return "Reward in " + std::to_string(display.countdown);
    case AdScreen::None:
        break;
    }
    return "";
}

void AdOverlay::Close() {
    // Null for a default-constructed overlay, whose controls then do nothing.
    if (networks != nullptr) {
        networks->Close();
    }
}

void AdOverlay::Skip() {
    if (networks != nullptr) {
        networks->Skip();
    }
}

void AdOverlay::OnCreate() {
    Build();
}

void AdOverlay::Build() {
    // A second build would add another set of children under the same names.
    if (built) {
        return;
    }
    built = true;
    Node& node = GetNode();
    // Positions are centres: in a view 270 high the banner sits at (37.5 - 270) / 2 = -116.25,
    // which puts its lower edge on the view's bottom at -135.
    Node& banner =
        Box(node, "Banner", {0.0f, (kBannerHeight - kViewHeight) / 2.0f}, {kBannerWidth, kBannerHeight});
    Fill(banner, {0.91f, 0.93f, 0.96f, 1.0f}, false); // taps on the stand-in banner do nothing
    AnchorTo(banner, HorizontalAlignment::Center, VerticalAlignment::Bottom);
    Label(Box(banner, "Label", {0.0f, 0.0f}, {kBannerWidth, kBannerHeight}), "Test ad", 12.0f,
          {0.23f, 0.29f, 0.35f, 1.0f}, true);

    Node& interstitial = FullScreen(node, "Interstitial");
    // Centred at (216, 111) and 32 wide, the button ends 8 units short of the safe view's right
    // and top edges (240 and 135).
    ControlButton(interstitial, node, "Close", {216.0f, 111.0f}, {32.0f, 32.0f}, "X", "Close");
    AnchorTo(*interstitial.Child("Close"), HorizontalAlignment::Right, VerticalAlignment::Top);
    Node& video = FullScreen(node, "Video");
    ControlButton(video, node, "Skip", {190.0f, -110.0f}, {80.0f, 30.0f}, "Skip", "Skip");
    AnchorTo(*video.Child("Skip"), HorizontalAlignment::Right, VerticalAlignment::Bottom);

    // The hidden children must match the empty display stored below: Apply skips an equal display,
    // so a child left active here would stay up.
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        node.Child(i)->SetActive(false);
    }
    shown = AdDisplay{};
}

void AdOverlay::OnAnimate(float) {
    if (networks != nullptr) {
        Apply(networks->Display());
    }
}

void AdOverlay::Apply(const AdDisplay& display) {
    // The countdown is part of the comparison, so a running ad rewrites its labels when the whole
    // second changes, not every frame.
    if (display == shown) {
        return;
    }
    shown = display;
    Node& node = GetNode();
    node.Child("Banner")->SetActive(display.banner);
    // Both panels are visited so that the one no longer on screen is switched off; None matches
    // neither.
    for (auto [name, kind] :
         {std::pair{"Interstitial", AdScreen::Interstitial}, {"Video", AdScreen::Video}}) {
        Node& panel = *node.Child(name);
        panel.SetActive(display.screen == kind);
        if (display.screen == kind) {
            SetLabel(panel, "Title", TitleText(display));
            SetLabel(panel, "Countdown", CountdownText(display));
        }
    }
}

} // namespace platform
