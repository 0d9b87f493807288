#pragma once

#include "platform/scene/TypeRegistry.h"

#include <string>
#include <vector>

namespace platform {

class Node;

// An operation called by name on the components of a node when a UI event fires. In data:
//   {"target": "@Canvas/Settings:SettingsMenu", "operation": "ChangeMusicVolume", "arg": 0.5}
// The target is a reference like any other. With a ":Type" part only the components of that type are
// called (a node whose panel and screen both have OpenMenu); without one every component of the node that
// has the operation is. `arg` is optional (a number, string or true/false); without it the operation gets
// the event's own value (a slider's value, an input field's text).
struct Binding {
    Node* target = nullptr;
    std::string type; // the reference's ":Type", or empty
    std::string operation;
    OpArg arg;
    bool hasArg = false;

    // Calls every binding in order; a target without the operation is logged as an error.
    static void InvokeAll(const std::vector<Binding>& bindings, const OpArg& eventValue = {});
};

template <> struct FieldCodec<Binding> {
    static void Read(const nlohmann::json& j, Binding& v, const FieldReader& r);
    static void Remap(Binding& v, const RefRemap& m) { v.target = m.Map(v.target); }
};

} // namespace platform
