/*
 * Opacity is worked out on demand by walking from a node up through its parents, so no result is
 * stored and a changed alpha counts at the next query.
 */
#include "platform/ui/OpacityGroup.h"

#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

#include <algorithm>

namespace platform {

namespace {
const Registration<OpacityGroup> registration{"OpacityGroup", [](auto& t) {
                                                  t.Field("alpha", &OpacityGroup::alpha);
                                                  t.Op("SetAlpha", &OpacityGroup::SetAlpha);
                                              }};
} // namespace

float OpacityGroup::EffectiveAlpha(const Node& node) {
    float alpha = 1.0f;
    for (const Node* n = &node; n != nullptr; n = n->Parent()) {
        for (auto* group : n->GetAll<OpacityGroup>()) {
            if (group->IsEnabled()) {
                // Each factor is clamped before it is multiplied, so an alpha of 2 on a parent
                // cannot cancel 0.5 on a child: the result stays 0.5.
                alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
            }
        }
    }
    return alpha;
}

} // namespace platform
