#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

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
// Each missing part logs one error (one for all the parts on a missing node) that names the component's node,
// the path it looked at and the type it wanted, and switches the component off at once, so it never runs half
// set up while the rest of the scene goes on. Once Found() is true every part it returned is there, and the
// component uses them without checks. A part that may be absent is not looked up here: Node::Find and
// Node::Get give null for it, and the place that declares it says it is optional.
class Parts {
  public:
    explicit Parts(Component& owner) : component(owner), ownNode(owner.GetNode()) {}

    // The node at `path` below the component's node, or below `base` ("" is that node itself); null (and
    // logged) when missing.
    Node* At(std::string_view path) { return Lookup(&ownNode, path, nullptr); }
    Node* At(const Node& base, std::string_view path) { return Lookup(&base, path, nullptr); }

    // The child at `index` of the component's node, or of `base`; null (and logged) when it has fewer.
    Node* Child(size_t index) { return Child(ownNode, index); }
    Node* Child(const Node& base, size_t index);

    // The first component of type T on the node at `path` below the component's node, or below `base`;
    // null (and logged) when the node or the component is missing.
    template <class T> T* Get(std::string_view path) { return Get<T>(ownNode, path); }
    template <class T> T* Get(const Node& base, std::string_view path) {
        const std::type_index type(typeid(T));
        Node* node = Lookup(&base, path, &type);
        if (node == nullptr) {
            return nullptr;
        }
        T* part = node->Get<T>();
        if (part == nullptr) {
            MissingComponent(*node, type);
        }
        return part;
    }

    // A reference to a node or a component held in one of the component's fields (set by the scene's
    // data); null (and logged) when the data left it unset.
    template <class T> T* Field(T* value, std::string_view field) {
        if (value == nullptr) {
            MissingField(field, std::type_index(typeid(T)));
        }
        return value;
    }

    // Every part asked for so far was there. When one was not, the component is already off.
    [[nodiscard]] bool Found() const { return found; }

  private:
    Node* Lookup(const Node* base, std::string_view path, const std::type_index* type);
    void MissingComponent(const Node& node, std::type_index type);
    void MissingField(std::string_view field, std::type_index type);
    // Logs `what` is missing and switches the component off.
    void Missing(const std::string& what);

    Component& component;
    const Node& ownNode;
    bool found = true;
    std::vector<std::string> missingNodes; // paths already logged
};

} // namespace platform
