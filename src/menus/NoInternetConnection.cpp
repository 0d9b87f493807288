#include "menus/NoInternetConnection.h"

#include "ads/RewardedVideo.h"
#include "menus/MenuState.h"

#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<NoInternetConnection> registration{
    "NoInternetConnection", [](auto& t) { t.Reset(&NoInternetConnection::ResetClassState); }};

// The ads, a layer below, open the panel through their hook.
struct AdsHook {
    AdsHook() { RewardedVideo::openNoConnectionPanel = &NoInternetConnection::ShowPanel; }
} const adsHook;
} // namespace

NoInternetConnection::~NoInternetConnection() {
    if (owner == this) {
        owner = nullptr;
        panel = nullptr;
    }
}

void NoInternetConnection::OnStart() {
    platform::Parts parts(*this);
    MenuState* menu = parts.Get<MenuState>("");
    if (!parts.Found()) {
        return;
    }
    owner = this;
    panel = menu;
}

void NoInternetConnection::ShowPanel() {
    // A scene without the panel (or with one missing its MenuState) shows nothing.
    if (panel != nullptr) {
        panel->OpenMenu();
    }
}

void NoInternetConnection::ResetClassState() {
    panel = nullptr;
    owner = nullptr;
}

} // namespace velmora
