#pragma once

#include "config/Initialization.h"

#include "platform/scene/Node.h"

namespace velmora {

// Whether a gift panel offers its double-by-video control: when configured and online (offline its video
// could only open the no-connection panel). When not, the control is hidden and the panel's collect
// control ("Collect", its sibling), left alone, moves to the panel's middle.
inline bool OfferDouble(platform::Node* doubleControl, bool configured) {
    const bool offered = configured && Initialization::isConnected;
    if (doubleControl != nullptr && !offered) {
        doubleControl->SetActive(false);
        platform::Node* panel = doubleControl->Parent();
        if (platform::Node* collect = panel != nullptr ? panel->Child("Collect") : nullptr) {
            collect->localPosition.x = 0;
        }
    }
    return offered;
}

} // namespace velmora
