/*
 * Lets a row of sibling stars set and show one shared rating. A press writes the star's index to
 * ExitMenu::stars, and each star picks its sprite from that value on its next frame, so the stars
 * need no links to each other.
 */
#include "progression/RateStars.h"

#include "progression/ExitMenu.h"

#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"

namespace velmora {

namespace {
const platform::Registration<RateStars> registration{"RateStars", [](auto& t) {
                                                         t.Field("star", &RateStars::star);
                                                         t.Field("starFill", &RateStars::starFill);
                                                         t.Op("Pressed", &RateStars::Pressed);
                                                     }};
} // namespace

void RateStars::Pressed() {
    ExitMenu::stars = GetNode().SiblingIndex();
}

void RateStars::OnFrame(float /*dt*/) {
    if (auto* image = GetNode().Get<platform::Image>()) {
        // The comparison includes the star itself: at a rating of 2, index 2 is filled and index 3
        // is empty.
        const std::string& wanted = GetNode().SiblingIndex() <= ExitMenu::stars ? starFill : star;
        if (image->sprite != wanted) {
            image->sprite = wanted;
        }
    }
}

} // namespace velmora
