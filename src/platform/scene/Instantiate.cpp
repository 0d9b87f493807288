/*
 * Deep-copies a node tree in two passes. CopyNodes builds the nodes and components and records
 * source-to-copy pairs; CloneTree then sorts the pairs and redirects the fields that have a remap
 * function. The copy has no engine until Instantiate passes it to AddChild, so its creation hooks
 * find the references already redirected.
 */
#include "platform/scene/Instantiate.h"

#include "platform/engine/Check.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace platform {

namespace {

std::unique_ptr<Node> CopyNodes(const Node& source, RefRemap& map, std::vector<Component*>& copies) {
    auto copy = std::make_unique<Node>(source.name);
    copy->tag = source.tag;
    copy->localPosition = source.localPosition;
    copy->localScale = source.localScale;
    copy->SetActive(source.ActiveSelf());
    map.nodes.emplace_back(&source, copy.get());
    for (const auto& c : source.Components()) {
        std::unique_ptr<Component> clone = TypeRegistry::Instance().Clone(*c);
        // Every component type is registered; an unregistered one is a programming error.
        Check(clone != nullptr, "cannot copy an unregistered component on " + source.Path());
        map.components.emplace_back(c.get(), clone.get());
        copies.push_back(&copy->AddComponent(std::move(clone)));
    }
    for (size_t i = 0; i < source.ChildCount(); ++i) {
        copy->AddChild(CopyNodes(*source.Child(i), map, copies));
    }
    return copy;
}

} // namespace

std::unique_ptr<Node> CloneTree(const Node& source) {
    RefRemap map;
    std::vector<Component*> copies;
    std::unique_ptr<Node> copy = CopyNodes(source, map, copies);
    map.Sort();
    // This waits for the whole tree: a field on the first child may refer to the second, whose
    // copy did not exist when the first was cloned.
    for (Component* c : copies) {
        for (const auto& field : c->Type()->fields) {
            if (field.remap) {
                field.remap(*c, map);
            }
        }
    }
    return copy;
}

Node& Instantiate(const Node& source, Node& parent) {
    return parent.AddChild(CloneTree(source));
}

} // namespace platform
