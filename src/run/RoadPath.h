#pragma once

#include "platform/scene/Node.h"
#include "platform/scene/Types.h"

#include <algorithm>
#include <string>

namespace velmora {

// The straight slanted paths every road object follows inside its lane node, and the lane digit in the
// lane node's name.
struct RoadPath {
    // The road is drawn on a slant: an object crosses the screen from (x, y) to (-x, y - 82).
    static constexpr float kLaneDrop = 82.0f;
    // A knocked-away object flies up and back, off the road.
    static constexpr platform::Vec2 kKnockAway{-105.0f, 80.0f};
    // The lane digit sits at this index of the lane node's name ("Road Lane 1").
    static constexpr size_t kLaneDigitIndex = 10;

    static platform::Vec2 EndOf(platform::Vec2 start) { return {-start.x, start.y - kLaneDrop}; }

    // The point at `journey` between start and end; journey is clamped to [from, to] for the position only.
    // A `from` below 0 lets the point lie before the start, a `to` above 1 past the end, on the same line.
    static platform::Vec2 At(platform::Vec2 start, platform::Vec2 end, float journey, float from = 0.0f,
                             float to = 1.0f) {
        float t = std::clamp(journey, std::min(from, 0.0f), std::max(to, 1.0f));
        return {platform::Lerp(start.x, end.x, t), platform::Lerp(start.y, end.y, t)};
    }

    // The decimal digit at `index` of the name, or -1 when there is none.
    static int DigitAt(const std::string& name, size_t index) {
        if (index >= name.size() || name[index] < '0' || name[index] > '9') {
            return -1;
        }
        return name[index] - '0';
    }

    // The lane of a road object: the digit of its parent's name; -1 matches no lane.
    static int LaneOf(const platform::Node& object) {
        const platform::Node* lane = object.Parent();
        return lane == nullptr ? -1 : DigitAt(lane->name, kLaneDigitIndex);
    }

    static platform::Vec2 LocalPoint(const platform::Node& node) {
        return {node.localPosition.x, node.localPosition.y};
    }
    static void Place(platform::Node& node, platform::Vec2 point) {
        node.localPosition.x = point.x;
        node.localPosition.y = point.y;
    }
};

} // namespace velmora
