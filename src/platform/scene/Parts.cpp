/*
 * Finds nodes and components on behalf of one component and turns a miss into a logged error that
 * switches that component off. Lookup and Child hand back null on a miss, and whatever gets logged
 * goes through Missing, which clears found, writes the line and disables the component. The log
 * belongs to the component's engine, so these calls are for a component in a running scene.
 */
#include "platform/scene/Parts.h"

#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"

#include <string>

namespace platform {

namespace {
std::string TypeName(const TypeInfo* info, const char* unregistered) {
    return info != nullptr ? info->name : unregistered;
}

// Base "Canvas" with path "Main Menu/Play" gives "Canvas/Main Menu/Play"; when either side is
// empty the other stands alone, without a stray slash.
std::string Joined(const Node& base, std::string_view path) {
    std::string up = base.Path();
    if (path.empty()) {
        return up;
    }
    return up.empty() ? std::string(path) : up + "/" + std::string(path);
}
} // namespace

Node* Parts::Lookup(const Node* base, std::string_view path, const std::type_index* type) {
    Node* node = base->Find(path);
    if (node == nullptr) {
        // The full path is the key, so one missing node reached from two bases is logged once,
        // with the type asked for first.
        std::string missing = Joined(*base, path);
        // Several parts on one missing node make one line.
        for (const std::string& reported : missingNodes) {
            if (reported == missing) {
                found = false;
                return nullptr;
            }
        }
        missingNodes.push_back(missing);
        std::string what = "no node " + missing;
        if (type != nullptr) {
            what += " for its " + TypeName(TypeRegistry::Instance().Find(*type), "component");
        }
        Missing(what);
    }
    return node;
}

Node* Parts::Child(const Node& base, size_t index) {
    if (index >= base.ChildCount()) {
        Missing("no child " + std::to_string(index) + " (counting from 0) under " + base.Path());
        return nullptr;
    }
    return base.Child(index);
}

void Parts::MissingComponent(const Node& node, std::type_index type) {
    Missing("no " + TypeName(TypeRegistry::Instance().Find(type), "component") + " on " + node.Path());
}

void Parts::MissingField(std::string_view field, std::type_index type) {
    const std::string what = type == std::type_index(typeid(Node))
                                 ? "node"
                                 : TypeName(TypeRegistry::Instance().Find(type), "component");
    Missing("its field " + std::string(field) + " names no " + what);
}

// Further misses come through here again and add their own lines. Nothing sets found back to true,
// so one miss settles Found() for this object.
void Parts::Missing(const std::string& what) {
    found = false;
    component.GetEngine().log.Error(TypeName(component.Type(), "A component") + " on " +
                                    component.GetNode().Path() + " is switched off: " + what);
    component.SetEnabled(false);
}

} // namespace platform
