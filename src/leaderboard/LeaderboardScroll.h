#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Node;
class OpacityGroup;
class Rect;
} // namespace platform

namespace velmora {

// Scrolls the leaderboard's rows inside the rectangle of its own node (the list): a finger dragged over
// the list moves them, the page controls move them by a page, they come to rest on a whole row, and a row
// fades out as it leaves the rectangle, so that a list longer than its panel never spills. The rows are
// the active children of `content` (the row container), `LeaderboardsMenu::kRowHeight` apart from its top.
// It needs a Rect on its own node and on `content`, and an OpacityGroup on each page control; missing one, it
// logs which and stays off: the rows stay where the menu laid them.
//
// Hooks: OnStart once (looks up its parts), OnFrame every frame (follows the finger, eases to rest, places
// the container, fades the rows).
class LeaderboardScroll : public platform::Component {
  public:
    platform::Node* content = nullptr;
    int pageRows = 5; // rows a page control moves
    // The page controls; each is faded while there is nothing more to see its way (an OpacityGroup).
    platform::Node* up = nullptr;
    platform::Node* down = nullptr;

    void PageUp();
    void PageDown();

    // How far the rows are scrolled from the top, in rows' local units (0: the first row at the top).
    float Offset() const { return offset; }

  protected:
    void OnStart() override;
    void OnFrame(float dt) override;

  private:
    // Looks up the parts the first time they are needed; false when the scroll is off.
    bool Ready();
    float MaxOffset() const;
    int RowCount() const;

    bool lookedUp = false;
    platform::Rect* view = nullptr; // the list's own rectangle
    platform::Rect* rows = nullptr; // the row container's
    platform::OpacityGroup* upFade = nullptr;
    platform::OpacityGroup* downFade = nullptr;

    float offset = 0.0f;
    float target = 0.0f;
    bool dragging = false;
    float lastY = 0.0f; // the finger's last height, in units
};

} // namespace velmora
