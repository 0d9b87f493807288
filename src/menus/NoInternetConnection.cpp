#include "menus/NoInternetConnection.h"

#include "menus/MenuState.h"

#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<NoInternetConnection> registration{
    "NoInternetConnection", [](auto& t) { t.Reset(&NoInternetConnection::ResetClassState); }};
} // namespace

NoInternetConnection::~NoInternetConnection() {
    if (owner == this) {
        owner = nullptr;
        panel = nullptr;
    }
}

void NoInternetConnection::OnStart() {
    owner = this;
    panel = GetNode().Get<MenuState>();
}

void NoInternetConnection::ShowPanel() {
    if (panel != nullptr) {
        panel->OpenMenu();
    }
}

void NoInternetConnection::ResetClassState() {
    panel = nullptr;
    owner = nullptr;
}

} // namespace velmora
