#pragma once

#include "platform/scene/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Node;
class Resources;

// A clip: property tracks and events over `length` seconds, played once or looped. Clips are resources
// ("Animations/Jump", the format is in docs/data-formats.md), loaded once and shared by every node that
// plays them; a clip knows nothing of the node it animates.
struct AnimationClip {
    // What a track writes. Position and scale are the node's local ones (x and y); a field is a float,
    // Vec2, Vec3, Color or bool field of a registered component type on the node.
    enum class Target { Position, Scale, Active, Field };

    struct Key {
        float t = 0.0f;
        std::array<float, 4> v{};
        bool step = false; // hold this key's value until the next key instead of blending towards it
    };

    struct Track {
        std::string path;     // node relative to the animated one; "" is the animated node
        std::string property; // as written in the file
        Target target = Target::Position;
        const TypeInfo* type = nullptr;   // Field only
        const FieldInfo* field = nullptr; // Field only
        int first = 0;                    // first channel written (x, y, z / r, g, b, a)
        int count = 1;                    // channels written
        bool boolean = false;             // values are flags: always stepped, written as v >= 0.5
        std::vector<Key> keys;            // by time, at least one

        // The value at time t (count channels from `first`).
        std::array<float, 4> Sample(float t) const;
    };

    struct Event {
        float t = 0.0f;
        std::string op;
        OpArg arg;
    };

    std::string file; // for messages
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<Event> events; // by time; equal times keep their order in the file

    // Writes the pose at time t onto `animated` and its descendants. A track whose node or component is
    // missing does nothing. Setting the active flag runs the activation hooks inside this call.
    void Apply(Node& animated, float t) const;

    // Reads a clip; throws DataError naming `file` and the JSON pointer of the fault.
    static AnimationClip Parse(const nlohmann::json& json, const std::string& file);
    // The shared clip at a resource path ("Animations/Jump", ".json" optional); throws DataError.
    static std::shared_ptr<const AnimationClip> Load(Resources& resources, const std::string& path);
};

} // namespace platform
