/*
 * Turns a clip's JSON into checked tracks and events, and writes a clip's pose onto a node tree.
 * Parse reads the length first because key and event times are checked against it, and a track's
 * property is resolved before its keys because the result decides how their values are read. Apply
 * later samples each track and stores the channels through pointers into the node or its
 * component. The readers go on to use what they have just checked, so they rely on Fail not
 * returning.
 */
#include "platform/animation/internal/AnimationClip.h"

#include "platform/scene/Node.h"
#include "platform/scene/Resources.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using Json = nlohmann::json;

// Shorter loops would wrap thousands of times a frame.
constexpr float kMinLoopLength = 0.001f;

// Reports a key outside the list at its own place in the JSON, so a misspelt optional key is an
// error instead of being silently ignored.
void OnlyKeys(const Json& j, std::initializer_list<const char*> keys, const FieldReader& r) {
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        if (std::none_of(keys.begin(), keys.end(), [&key](const char* k) { return key == k; })) {
            r.Sub(key).Fail("unknown key");
        }
    }
}

float ReadTime(const Json& j, float length, const FieldReader& r) {
    float t = 0.0f;
    FieldCodec<float>::Read(j, t, r);
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. With a length of 2, the times 0 and 2 pass and 2.5 fails.
    if (!(t >= 0.0f && t <= length)) {
        r.Fail("expected a time from 0 to the clip's length");
    }
    return t;
}

// The channel letters of a field kind ("" when the kind cannot be animated).
std::string_view ChannelsOf(FieldKind kind) {
    // A letter's index in the string is its channel number, so a is 3 in "rgba", and the string's
    // size is the count for a track on the whole field.
    switch (kind) {
    case FieldKind::Float:
    case FieldKind::Bool:
        return "v";
    case FieldKind::Vec2:
        return "xy";
    case FieldKind::Vec3:
        return "xyz";
    case FieldKind::Color:
        return "rgba";
    default:
        return "";
    }
}

// Sets target, first, count and boolean of a track from its property name.
void ResolveProperty(AnimationClip::Track& track, const std::string& property, const FieldReader& r) {
    using Target = AnimationClip::Target;
    struct Named {
        const char* name;
        Target target;
        int first;
        int count;
    };
    // The two numbers are first and count: "position.y" starts at channel 1 and writes one,
    // "position" writes both. These names are tried before the Type.field form, so "position.x" is
    // not taken for a component type called position.
    static const Named named[] = {
        {"position", Target::Position, 0, 2},   {"position.x", Target::Position, 0, 1},
        {"position.y", Target::Position, 1, 1}, {"scale", Target::Scale, 0, 2},
        {"scale.x", Target::Scale, 0, 1},       {"scale.y", Target::Scale, 1, 1},
        {"active", Target::Active, 0, 1},
    };
    for (const Named& n : named) {
        if (property == n.name) {
            track.target = n.target;
            track.first = n.first;
            track.count = n.count;
            track.boolean = n.target == Target::Active;
            return;
        }
    }
    // "Type.field" or "Type.field.channel".
    auto dot = property.find('.');
    if (dot == std::string::npos) {
        r.Fail("unknown property \"" + property + "\" (position, scale, active or Type.field)");
    }
    std::string typeName = property.substr(0, dot);
    std::string rest = property.substr(dot + 1);
    std::string channel;
    // Splits at the second dot: "Type.tint.a" gives the field tint and the channel a. The channel
    // is copied out before rest is cut, because the cut discards it.
    if (auto second = rest.find('.'); second != std::string::npos) {
        channel = rest.substr(second + 1);
        rest.resize(second);
    }
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    if (type == nullptr) {
        r.Fail("unknown property \"" + property + "\": no component type " + typeName);
    }
    const FieldInfo* field = type->Field(rest);
    if (field == nullptr) {
        r.Fail("unknown property \"" + property + "\": " + typeName + " has no field " + rest);
    }
    std::string_view channels = ChannelsOf(field->kind);
    // A field without an address accessor is refused here because Apply calls the accessor
    // unchecked.
    if (channels.empty() || !field->address) {
        r.Fail("field " + rest + " of " + typeName +
               " cannot be animated (float, Vec2, Vec3, Color or bool)");
    }
    track.target = Target::Field;
    track.type = type;
    track.field = field;
    track.boolean = field->kind == FieldKind::Bool;
    track.first = 0;
    track.count = channels == "v" ? 1 : static_cast<int>(channels.size());
    if (!channel.empty()) {
        // Single-value kinds have no named channel, so even ".v" is an error. The size test is
        // needed because find also matches runs: "gb" is found in "rgba" at 1 and would otherwise
        // animate g alone.
        auto at = channels == "v" ? std::string_view::npos : channels.find(channel);
        if (channel.size() != 1 || at == std::string_view::npos) {
            r.Fail("unknown property \"" + property + "\": " + rest + " has no channel " + channel);
        }
        track.first = static_cast<int>(at);
        track.count = 1;
    }
}

// Values are packed from index 0 whatever first is: a track on "position.y" keeps its number in
// v[0], and Apply adds first when it writes. One channel takes a plain number, or a flag stored as
// 1 or 0; several channels take the whole vector or color.
std::array<float, 4> ReadValue(const AnimationClip::Track& track, const Json& j, const FieldReader& r) {
    std::array<float, 4> v{};
    if (track.count == 1) {
        if (track.boolean) {
            bool flag = false;
            FieldCodec<bool>::Read(j, flag, r);
            v[0] = flag ? 1.0f : 0.0f;
        } else {
            FieldCodec<float>::Read(j, v[0], r);
        }
        return v;
    }
    // The target has to be tested first, since field is null for position and scale.
    if (track.target != AnimationClip::Target::Field || track.field->kind == FieldKind::Vec2) {
        Vec2 value;
        FieldCodec<Vec2>::Read(j, value, r);
        v = {value.x, value.y, 0, 0};
    } else if (track.field->kind == FieldKind::Vec3) {
        Vec3 value;
        FieldCodec<Vec3>::Read(j, value, r);
        v = {value.x, value.y, value.z, 0};
    } else {
        Color value;
        FieldCodec<Color>::Read(j, value, r);
        v = {value.r, value.g, value.b, value.a};
    }
    return v;
}

AnimationClip::Track ReadTrack(const Json& j, float length, const FieldReader& r) {
    if (!j.is_object()) {
        r.Fail("expected a track object");
    }
    OnlyKeys(j, {"path", "property", "keys"}, r);
    AnimationClip::Track track;
    if (auto it = j.find("path"); it != j.end()) {
        FieldCodec<std::string>::Read(*it, track.path, r.Sub("path"));
    }
    auto property = j.find("property");
    if (property == j.end()) {
        r.Sub("property").Fail("expected the animated property");
    }
    FieldCodec<std::string>::Read(*property, track.property, r.Sub("property"));
    ResolveProperty(track, track.property, r.Sub("property"));

    auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty()) {
        r.Sub("keys").Fail("expected an array of one or more keys");
    }
    const FieldReader keysReader = r.Sub("keys");
    for (size_t i = 0; i < keys->size(); ++i) {
        const Json& k = (*keys)[i];
        FieldReader keyReader = keysReader.Sub(i);
        if (!k.is_object()) {
            keyReader.Fail("expected a key {\"t\": ..., \"v\": ...}");
        }
        OnlyKeys(k, {"t", "v", "interp"}, keyReader);
        // Guards the lookups below: operator[] on a const JSON object must not be given a missing
        // key.
        if (!k.contains("t") || !k.contains("v")) {
            keyReader.Fail("a key needs \"t\" and \"v\"");
        }
        AnimationClip::Key key;
        key.t = ReadTime(k["t"], length, keyReader.Sub("t"));
        // Equal times pass, but a step backwards would break the binary search in Track::Sample.
        if (!track.keys.empty() && key.t < track.keys.back().t) {
            keyReader.Sub("t").Fail("key times must not decrease");
        }
        key.v = ReadValue(track, k["v"], keyReader.Sub("v"));
        if (auto interp = k.find("interp"); interp != k.end()) {
            if (*interp == "step") {
                key.step = true;
            } else if (*interp != "linear") {
                keyReader.Sub("interp").Fail("expected \"linear\" or \"step\"");
            }
        }
        track.keys.push_back(key);
    }
    return track;
}

AnimationClip::Event ReadEvent(const Json& j, float length, const FieldReader& r) {
    if (!j.is_object()) {
        r.Fail("expected an event object");
    }
    OnlyKeys(j, {"t", "op", "arg"}, r);
    AnimationClip::Event event;
    if (!j.contains("t")) {
        r.Sub("t").Fail("expected the event's time");
    }
    event.t = ReadTime(j["t"], length, r.Sub("t"));
    // The name only has to be a nonempty string. It is not looked up here, as a clip does not know
    // which components its node will have.
    if (!j.contains("op") || !j["op"].is_string() || j["op"].get<std::string>().empty()) {
        r.Sub("op").Fail("expected the name of an operation");
    }
    event.op = j["op"].get<std::string>();
    if (auto arg = j.find("arg"); arg != j.end()) {
        // Integers are tested first because is_number is true for them as well. The way the number
        // is written picks the argument's type: 3 gives an int and 3.0 a float.
        if (arg->is_number_integer()) {
            event.arg = arg->get<int>();
        } else if (arg->is_number()) {
            event.arg = arg->get<float>();
        } else if (arg->is_string()) {
            event.arg = arg->get<std::string>();
        } else {
            r.Sub("arg").Fail("expected an int, a float or a string");
        }
    }
    return event;
}

} // namespace

// Holds the first key's value before it and the last key's value after it. front and back need at
// least one key, which ReadTrack ensures.
std::array<float, 4> AnimationClip::Track::Sample(float t) const {
    if (t <= keys.front().t) {
        return keys.front().v;
    }
    if (t >= keys.back().t) {
        return keys.back().v;
    }
    // The last key at or before t, and the one after it (equal times make an instant jump).
    auto after =
        std::upper_bound(keys.begin(), keys.end(), t, [](float time, const Key& k) { return time < k.t; });
    const Key& b = *after;
    const Key& a = *(after - 1);
    if (boolean || a.step) {
        return a.v;
    }
    // a.t is at or before t and b.t is after it, so the divisor is above zero even where keys
    // share a time. Keys at 1 and 3 with values 10 and 20 give u = 0.25 at t = 1.5, and so 12.5.
    float u = (t - a.t) / (b.t - a.t);
    std::array<float, 4> v{};
    for (size_t i = 0; i < v.size(); ++i) {
        v[i] = Lerp(a.v[i], b.v[i], u);
    }
    return v;
}

// Tracks are written in file order, so where two write the same channel the later one wins. Paths
// are looked up on each call, which keeps the shared clip free of pointers into one node tree.
void AnimationClip::Apply(Node& animated, float t) const {
    for (const Track& track : tracks) {
        Node* node = animated.Find(track.path);
        if (node == nullptr) {
            continue;
        }
        std::array<float, 4> v = track.Sample(t);
        if (track.target == Target::Active) {
            // The activation hooks run before the remaining tracks are written, so a hook sees new
            // values from earlier tracks and old ones from later tracks.
            node->SetActive(v[0] >= 0.5f);
            continue;
        }
        std::array<float*, 4> channels{};
        if (track.target == Target::Position) {
            channels = {&node->localPosition.x, &node->localPosition.y};
        } else if (track.target == Target::Scale) {
            channels = {&node->localScale.x, &node->localScale.y};
        } else {
            Component* component = nullptr;
            // Takes the first component of exactly the track's type; a second one on the same node
            // is left as it is.
            for (const auto& c : node->Components()) {
                if (c->Type() == track.type) {
                    component = c.get();
                    break;
                }
            }
            if (component == nullptr) {
                continue;
            }
            void* address = track.field->address(*component);
            // The address is untyped, and the kind recorded for the same field picks the matching
            // cast.
            switch (track.field->kind) {
            case FieldKind::Bool:
                *static_cast<bool*>(address) = v[0] >= 0.5f;
                continue;
            case FieldKind::Float:
                channels = {static_cast<float*>(address)};
                break;
            case FieldKind::Vec2: {
                auto* p = static_cast<Vec2*>(address);
                channels = {&p->x, &p->y};
                break;
            }
            case FieldKind::Vec3: {
                auto* p = static_cast<Vec3*>(address);
                channels = {&p->x, &p->y, &p->z};
                break;
            }
            case FieldKind::Color: {
                auto* p = static_cast<Color*>(address);
                channels = {&p->r, &p->g, &p->b, &p->a};
                break;
            }
            default:
                continue;
            }
        }
        // A track on the alpha of a color has first 3 and count 1, so v[0] goes to channels[3].
        // The index stays off the null entries because ResolveProperty took first and count from
        // the same property that fills channels here.
        for (int k = 0; k < track.count; ++k) {
            *channels[static_cast<size_t>(track.first) + static_cast<size_t>(k)] = v[static_cast<size_t>(k)];
        }
    }
}

AnimationClip AnimationClip::Parse(const nlohmann::json& json, const std::string& file) {
    FieldReader top(file, "");
    if (!json.is_object()) {
        top.Fail("expected a clip object");
    }
    OnlyKeys(json, {"name", "length", "loop", "tracks", "events"}, top);
    AnimationClip clip;
    clip.file = file;
    if (!json.contains("name") || !json["name"].is_string() || json["name"].get<std::string>().empty()) {
        top.Sub("name").Fail("expected the clip's name");
    }
    clip.name = json["name"].get<std::string>();
    if (!json.contains("length")) {
        top.Sub("length").Fail("expected the clip's length in seconds");
    }
    FieldCodec<float>::Read(json["length"], clip.length, top.Sub("length"));
    // NaN fails the comparison and infinity fails isfinite. A length of 0 is accepted for a clip
    // that does not loop, and leaves 0 as the only time its keys and events may have.
    if (!(clip.length >= 0.0f) || !std::isfinite(clip.length)) {
        top.Sub("length").Fail("expected a length of 0 or more seconds");
    }
    if (json.contains("loop")) {
        FieldCodec<bool>::Read(json["loop"], clip.loop, top.Sub("loop"));
        if (clip.loop && clip.length < kMinLoopLength) {
            top.Sub("length").Fail("a looping clip needs a length of at least 0.001 s");
        }
    }
    // Both lists may be left out, but one that is present must be an array, since the loops below
    // index it by number.
    for (const char* list : {"tracks", "events"}) {
        if (json.contains(list) && !json[list].is_array()) {
            top.Sub(list).Fail("expected an array");
        }
    }
    if (json.contains("tracks")) {
        const Json& tracks = json["tracks"];
        const FieldReader tracksReader = top.Sub("tracks");
        for (size_t i = 0; i < tracks.size(); ++i) {
            clip.tracks.push_back(ReadTrack(tracks[i], clip.length, tracksReader.Sub(i)));
        }
    }
    if (json.contains("events")) {
        const Json& events = json["events"];
        const FieldReader eventsReader = top.Sub("events");
        for (size_t i = 0; i < events.size(); ++i) {
            clip.events.push_back(ReadEvent(events[i], clip.length, eventsReader.Sub(i)));
        }
        // Unlike keys, events may be listed in any order. Times 1, 0.5, 1 become 0.5 followed by
        // the two at 1 as they were written.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const Event& a, const Event& b) { return a.t < b.t; });
    }
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(Resources& resources, const std::string& path) {
    std::string key = path;
    // Dropping the suffix makes "Animations/Jump.json" and "Animations/Jump" one resource key, so
    // they share a clip. The size test leaves a bare ".json" unchanged.
    if (key.size() > 5 && key.ends_with(".json")) {
        key.resize(key.size() - 5);
    }
    return resources.Asset<AnimationClip>(key, [&resources](const std::string& p) {
        return std::make_shared<AnimationClip>(Parse(resources.Json(p), resources.FileOf(p).string()));
    });
}

} // namespace platform
