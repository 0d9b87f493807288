#include "leaderboard/LeaderboardScroll.h"

#include "leaderboard/LeaderboardsMenu.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Letterbox.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/Rect.h"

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

void FadeControl(platform::Node* control, bool useful) {
    if (auto* fade = control != nullptr ? control->Get<platform::OpacityGroup>() : nullptr) {
        fade->alpha = useful ? 1.0f : kFadedControl;
    }
}

bool Visible(const platform::Node& row) {
    return row.ActiveSelf() && !row.IsRemoved();
}
} // namespace

int LeaderboardScroll::RowCount() const {
    int rows = 0;
    for (std::size_t i = 0; content != nullptr && i < content->ChildCount(); ++i) {
        rows += Visible(*content->Child(i)) ? 1 : 0;
    }
    return rows;
}

float LeaderboardScroll::MaxOffset() const {
    const auto* view = GetNode().Get<platform::Rect>();
    return view != nullptr ? std::max(0.0f, static_cast<float>(RowCount()) * kRow - view->height) : 0.0f;
}

void LeaderboardScroll::PageUp() {
    target = std::clamp(target - static_cast<float>(pageRows) * kRow, 0.0f, MaxOffset());
}

void LeaderboardScroll::PageDown() {
    target = std::clamp(target + static_cast<float>(pageRows) * kRow, 0.0f, MaxOffset());
}

void LeaderboardScroll::OnFrame(float dt) {
    const auto* view = GetNode().Get<platform::Rect>();
    const auto* rows = content != nullptr ? content->Get<platform::Rect>() : nullptr;
    const float scale = content != nullptr ? content->WorldScale().y : 0.0f;
    // A closed panel is scaled to nothing: there is nothing to scroll.
    if (view == nullptr || rows == nullptr || std::abs(scale) < 1e-3f) {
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
        const platform::Vec2 at =
            platform::Letterbox(input.screenWidth, input.screenHeight).ToUnits(touch->position);
        if (touch->phase == platform::TouchPhase::Began) {
            dragging = box.Contains(at);
        } else if (dragging && (touch->phase == platform::TouchPhase::Moved ||
                                touch->phase == platform::TouchPhase::Stationary)) {
            offset = std::clamp(offset + (at.y - lastY) / scale, 0.0f, maxOffset);
        } else if (dragging) {
            dragging = false;
            target = std::clamp(std::round(offset / kRow) * kRow, 0.0f, maxOffset);
        }
        lastY = at.y;
    }
    if (!dragging) {
        target = std::clamp(target, 0.0f, maxOffset);
        offset += (target - offset) * std::min(1.0f, dt * kEaseRate);
        if (std::abs(target - offset) < 0.01f) {
            offset = target;
        }
    }

    FadeControl(up, target > 0.0f);
    FadeControl(down, target < maxOffset);

    // The container's top edge sits at the list's top, moved up by the offset.
    const float top = rows->LocalBox().top * scale;
    const platform::Vec3 at = content->WorldPosition();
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
        fade->alpha = std::clamp((inside / (2.0f * half) - 0.5f) * 2.0f, 0.0f, 1.0f);
    }
}

} // namespace velmora
