#include "menus/Notice.h"

#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Text.h"

namespace velmora {

namespace {
const platform::Registration<Notice> registration{"Notice", [](auto& t) {
                                                      t.Field("seconds", &Notice::seconds);
                                                      t.Field("color", &Notice::color);
                                                      t.Op("Show", &Notice::Show);
                                                  }};
} // namespace

void Notice::OnStart() {
    platform::Parts parts(*this);
    text = parts.Get<platform::Text>("");
}

void Notice::Show(std::string message) {
    if (text == nullptr) {
        OnStart(); // shown before its first frame: find the widget now
    }
    if (!IsEnabled() || text == nullptr || message.empty()) {
        return;
    }
    if (!showing) {
        restText = text->text;
        restColor = text->color;
    }
    showing = true;
    text->text = std::move(message);
    text->color = color;
    StopAllRoutines(); // a second notice gets its whole time
    StartRoutine(Hold());
}

platform::Routine Notice::Hold() {
    co_await platform::Seconds(seconds);
    Restore();
}

void Notice::OnDisable() {
    Restore(); // a panel closed under the notice opens again with its own line
}

void Notice::Restore() {
    if (!showing || text == nullptr) {
        return;
    }
    showing = false;
    text->text = restText;
    text->color = restColor;
}

} // namespace velmora
