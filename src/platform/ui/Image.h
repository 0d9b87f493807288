#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Types.h"

#include <string>

namespace platform {

// Draws a sprite (resource path of an SVG or PNG, "Sprites/Car.svg") tinted by `color` (its alpha fades
// it). With a Rect on the node the sprite fills the Rect; without one it is drawn centred on the node at
// its own size (one SVG unit or PNG pixel is one world unit) times the node's world scale. With no sprite
// it fills the Rect with the colour.
class Image : public Component {
  public:
    std::string sprite;
    Color color;
    // With a Rect and a colour that is not fully transparent, the image takes pointer events like a
    // control: it blocks controls drawn under it and hands them to the nearest control above it in the
    // tree (a button's icon).
    bool raycastTarget = true;

    void SetSprite(std::string path) { sprite = std::move(path); }
};

} // namespace platform
