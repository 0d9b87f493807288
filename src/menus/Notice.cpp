/*
 * Swaps the line of a text widget for a message and puts the old line back after a delay. Show
 * saves the resting line and starts Hold; Hold, or a disable that comes first, ends in Restore.
 * The `showing` flag joins them: while it is set, the rest fields hold what Restore must put back.
 */
#include "menus/Notice.h"

#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace velmora {

namespace {
const platform::Registration<Notice> registration{"Notice", [](auto& t) {
                                                      t.Field("seconds", &Notice::seconds);
                                                      t.Field("color", &Notice::color);
                                                      t.Op("Show", &Notice::ShowId);
                                                  }};
} // namespace

void Notice::OnStart() {
    if (text != nullptr) {
        return; // found already, by a notice shown before the first frame
    }
    platform::Parts parts(*this);
    text = parts.Get<platform::Text>("");
    backing = GetNode().Get<platform::Image>();
    if (backing != nullptr) {
        // Kept because ShowBacking overwrites the image's alpha with 0 to hide it, and needs this
        // value to bring it back.
        backingAlpha = backing->color.a;
    }
    if (text != nullptr && !showing) {
        ShowBacking(!text->text.empty());
    }
}

void Notice::ShowBacking(bool shown) {
    if (backing != nullptr) {
        backing->color.a = shown ? backingAlpha : 0.0f;
    }
}

void Notice::ShowId(std::string id) {
    Show(std::move(id));
}

void Notice::Show(std::string id, platform::TextArgs args) {
    if (text == nullptr) {
        OnStart(); // shown before its first frame: find the widget now
    }
    if (!IsEnabled() || text == nullptr || id.empty()) {
        return;
    }
    // Only the first notice saves the line. One arriving while another is up would otherwise save
    // that message as the resting line, and Restore would leave it there.
    if (!showing) {
        restText = text->text;
        restId = text->textId;
        restArgs = text->textArgs;
        restColor = text->color;
    }
    showing = true;
    text->SetTextId(std::move(id), std::move(args));
    text->color = color;
    ShowBacking(true);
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
    // With nothing showing, the rest fields may be stale or empty, so a disable between notices
    // must not write them to the widget.
    if (!showing || text == nullptr) {
        return;
    }
    showing = false;
    if (restId.empty()) {
        text->SetText(restText);
    } else {
        text->SetTextId(restId, restArgs);
    }
    text->color = restColor;
    ShowBacking(!restText.empty());
}

} // namespace velmora
