#include "platform/scene/Parts.h"

#include "platform/engine/Engine.h"
#include "platform/scene/TypeRegistry.h"

namespace platform {

namespace {
std::string TypeName(const TypeInfo* info, const char* unregistered) {
    return info != nullptr ? info->name : unregistered;
}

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
        std::string what = "no node " + Joined(*base, path);
        if (type != nullptr) {
            what += " for its " + TypeName(TypeRegistry::Instance().Find(*type), "component");
        }
        Missing(what);
    }
    return node;
}

void Parts::MissingComponent(const Node& node, std::type_index type) {
    Missing("no " + TypeName(TypeRegistry::Instance().Find(type), "component") + " on " + node.Path());
}

void Parts::MissingField(std::string_view field) {
    Missing("its field " + std::string(field) + " names no node");
}

void Parts::Missing(const std::string& what) {
    found_ = false;
    owner_.GetEngine().log.Error(TypeName(owner_.Type(), "A component") + " on " + owner_.GetNode().Path() +
                                 " is switched off: " + what);
    owner_.SetEnabled(false);
}

} // namespace platform
