/*
 * Moves a container of rows behind a fixed rectangle by keeping two distances from the top: where
 * the rows are and where they should rest. A drag changes the first directly, the page controls
 * change the second, and OnFrame eases the first towards the second whenever no finger holds the
 * list. Each frame then places the container from the result and fades the rows by how much of
 * them is inside. Both distances are in the rows' local units, so the world scale is applied when
 * placing and divided out when dragging.
 */
#include "leaderboard/LeaderboardScroll.h"

#include "leaderboard/LeaderboardsMenu.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ScreenView.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
const platform::Registration<LeaderboardScroll> registration{
    "LeaderboardScroll", [](auto& t) {
        t.Field("content", &LeaderboardScroll::content);
        t.Field("pageRows", &LeaderboardScroll::pageRows);
        t.Field("up", &LeaderboardScroll::up);
        t.Field("down", &LeaderboardScroll::down);
        t.Op("PageUp", &LeaderboardScroll::PageUp);
        t.Op("PageDown", &LeaderboardScroll::PageDown);
    }};

constexpr float kRow = LeaderboardsMenu::kRowHeight;
constexpr float kEaseRate = 14.0f; // how fast the rows settle, per second

constexpr float kFadedControl = 0.35f; // still pressable: a page control at its end does nothing

void FadeControl(platform::OpacityGroup& fade, bool useful) {
    fade.alpha = useful ? 1.0f : kFadedControl;
}

// A removed row may still be among the children, so being active is not enough to count.
bool Visible(const platform::Node& row) {
    return row.ActiveSelf() && !row.IsRemoved();
}
} // namespace

void LeaderboardScroll::OnStart() {
    Ready();
}

bool LeaderboardScroll::Ready() {
    if (!lookedUp) {
        // Set before the lookup, so a failed one is not repeated at every call; the enabled state
        // carries the outcome. OnFrame uses these pointers without null checks and must not run
        // until all are found.
        lookedUp = true;
        platform::Parts parts(*this);
        view = parts.Get<platform::Rect>("");
        if (parts.Field(content, "content") != nullptr) {
            rows = parts.Get<platform::Rect>(*content, "");
        }
        if (parts.Field(up, "up") != nullptr) {
            upFade = parts.Get<platform::OpacityGroup>(*up, "");
        }
        if (parts.Field(down, "down") != nullptr) {
            downFade = parts.Get<platform::OpacityGroup>(*down, "");
        }
    }
    return IsEnabled();
}

int LeaderboardScroll::RowCount() const {
    int count = 0;
    for (std::size_t i = 0; i < content->ChildCount(); ++i) {
        count += Visible(*content->Child(i)) ? 1 : 0;
    }
    return count;
}

float LeaderboardScroll::MaxOffset() const {
    // Zero when the rows fit. Twelve rows in a view eight rows high give four rows of travel.
    return std::max(0.0f, static_cast<float>(RowCount()) * kRow - view->height);
}

void LeaderboardScroll::PageUp() {
    if (!Ready()) {
        return; // off: a part is missing
    }
    target = std::clamp(target - static_cast<float>(pageRows) * kRow, 0.0f, MaxOffset());
}

void LeaderboardScroll::PageDown() {
    if (!Ready()) {
        return;
    }
    // Pages add to the target, not the current offset, so quick presses add up while the rows
    // still move. With four rows of travel, a page of five from the top stops at four.
    target = std::clamp(target + static_cast<float>(pageRows) * kRow, 0.0f, MaxOffset());
}

void LeaderboardScroll::OnFrame(float dt) {
    const float scale = content->WorldScale().y;
    // A closed panel is scaled to nothing: there is nothing to scroll.
    if (std::abs(scale) < 1e-3f) {
        // After reopening, the list follows a finger only once a new touch begins inside it.
        dragging = false;
        return;
    }
    const platform::Rect::Box box = view->WorldBox();
    const float maxOffset = MaxOffset();

    const platform::Input& input = GetEngine().input;
    const platform::Touch* touch = nullptr;
    for (const platform::Touch& t : input.touches) {
        if (!t.emulated) {
            touch = &t;
            break;
        }
    }
    if (touch != nullptr) {
        const platform::Vec2 at = platform::ScreenView::Of(input).ToUnits(touch->position);
        if (touch->phase == platform::TouchPhase::Began) {
            // A touch that begins outside the list never drags it, even if it slides in later.
            dragging = box.Contains(at);
        } else if (dragging && (touch->phase == platform::TouchPhase::Moved ||
                                touch->phase == platform::TouchPhase::Stationary)) {
            offset = std::clamp(offset + (at.y - lastY) / scale, 0.0f, maxOffset);
        } else if (dragging) {
            dragging = false;
            // Rests on the nearest row: let go at 2.6 rows, it settles at 3. The clamp comes last,
            // so the end of the list wins over a whole row.
            target = std::clamp(std::round(offset / kRow) * kRow, 0.0f, maxOffset);
        }
        // Also recorded when the touch begins, so the first move is measured from where the finger
        // landed.
        lastY = at.y;
    }
    if (!dragging) {
        // Rows may have gone since the target was set, so it is brought back into range each
        // frame.
        target = std::clamp(target, 0.0f, maxOffset);
        // At 60 frames a second each step covers 14/60, about 23% of what is left. The cap at 1
        // keeps a long frame from overshooting.
        offset += (target - offset) * std::min(1.0f, dt * kEaseRate);
        if (std::abs(target - offset) < 0.01f) {
            offset = target;
        }
    }

    FadeControl(*upFade, target > 0.0f);
    FadeControl(*downFade, target < maxOffset);

    // The container's top edge sits at the list's top, moved up by the offset.
    const float top = rows->LocalBox().top * scale;
    const platform::Vec3 at = content->WorldPosition();
    // Subtracting the scaled local top makes this hold wherever the container's origin lies within
    // its rectangle.
    content->SetWorldPosition({box.Center().x, box.top - top + offset * scale, at.z});

    // Rows fade as they cross an edge and are gone once half out.
    for (std::size_t i = 0; i < content->ChildCount(); ++i) {
        platform::Node& row = *content->Child(i);
        auto* fade = row.Get<platform::OpacityGroup>();
        if (fade == nullptr || !Visible(row)) {
            continue;
        }
        const float y = row.WorldPosition().y;
        const float half = kRow * 0.5f * std::abs(scale);
        const float inside = std::min(y + half, box.top) - std::max(y - half, box.bottom);
        // The share of the row inside maps 1 to opaque, 0.75 to half and 0.5 to clear; a row fully
        // outside gives a negative value, clamped to 0.
        fade->alpha = std::clamp((inside / (2.0f * half) - 0.5f) * 2.0f, 0.0f, 1.0f);
    }
}

} // namespace velmora
