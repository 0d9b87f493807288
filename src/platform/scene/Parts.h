#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

#include <string>
#include <string_view>
#include <typeindex>

namespace platform {

// Looks up, once, the parts of the scene a component works with: nodes by path below a base node (the
// component's own, or one a field names) and components on them. Use it where the parts are first
// needed, in OnStart (OnCreate when other components reach this one before any first activation):
//
//   void PlayerController::OnStart() {
//       platform::Parts parts(*this);
//       anim = parts.Get<platform::Animation>("");           // on the component's own node
//       windAnim = parts.Get<platform::Animation>("Winds");
//       smokes = parts.At("Vehicle/Smokes");
//       if (!parts.Found()) {
//           return; // logged, and the component is off
//       }
//       ...
//
// Each missing part logs one error that names the component's node, the path it looked at and the type
// it wanted, and switches the component off at once, so it never runs half set up while the rest of the
// scene goes on. Once Found() is true every part it returned is there, and the component uses them
// without checks. A part that may be absent is not looked up here: Node::Find and Node::Get give null
// for it, and the place that declares it says it is optional.
class Parts {
  public:
    explicit Parts(Component& owner) : owner_(owner), base_(&owner.GetNode()) {}

    // The node at `path` below the base node ("" is the base itself); null (and logged) when missing.
    Node* At(std::string_view path) { return Lookup(base_, path, nullptr); }
    Node* At(const Node& base, std::string_view path) { return Lookup(&base, path, nullptr); }

    // The first component of type T on the node at `path` below the base node; null (and logged) when
    // the node or the component is missing.
    template <class T> T* Get(std::string_view path) { return Get<T>(*base_, path); }
    template <class T> T* Get(const Node& base, std::string_view path) {
        const std::type_index type(typeid(T));
        Node* node = Lookup(&base, path, &type);
        if (node == nullptr) {
            return nullptr;
        }
        T* found = node->Get<T>();
        if (found == nullptr) {
            MissingComponent(*node, type);
        }
        return found;
    }

    // A node reference held in one of the component's fields (set by the scene's data); null (and
    // logged) when the data left it unset.
    Node* Field(Node* value, std::string_view field) {
        if (value == nullptr) {
            MissingField(field);
        }
        return value;
    }

    // Every part asked for so far was there. When one was not, the component is already off.
    [[nodiscard]] bool Found() const { return found_; }

  private:
    Node* Lookup(const Node* base, std::string_view path, const std::type_index* type);
    void MissingComponent(const Node& node, std::type_index type);
    void MissingField(std::string_view field);
    // Logs `what` is missing and switches the component off.
    void Missing(const std::string& what);

    Component& owner_;
    const Node* base_;
    bool found_ = true;
};

} // namespace platform
