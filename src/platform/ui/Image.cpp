/*
 * Registers Image with the type registry, so that data can set its sprite, colour and
 * raycastTarget by name and a binding can call SetSprite.
 */
#include "platform/ui/Image.h"

#include "platform/scene/TypeRegistry.h"

namespace platform {

namespace {
const Registration<Image> registration{"Image", [](auto& t) {
                                           t.Field("sprite", &Image::sprite);
                                           t.Field("color", &Image::color);
                                           t.Field("raycastTarget", &Image::raycastTarget);
                                           t.Op("SetSprite", &Image::SetSprite);
                                       }};
} // namespace

} // namespace platform
