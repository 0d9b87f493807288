#pragma once

#include "platform/scene/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>

namespace velmora {

// Shows this sprite on the node's Image; nothing when there is no node or no Image.
inline void SetSprite(platform::Node* node, const std::string& sprite) {
    if (platform::Image* image = node != nullptr ? node->Get<platform::Image>() : nullptr) {
        image->sprite = sprite;
    }
}

// Shows this text on the node's Text; nothing when there is no node or no Text.
inline void SetText(platform::Node* node, const std::string& text) {
    if (platform::Text* widget = node != nullptr ? node->Get<platform::Text>() : nullptr) {
        widget->SetText(text);
    }
}

} // namespace velmora
