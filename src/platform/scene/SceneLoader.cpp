/*
 * Turns parsed scene or template JSON into a node tree in two passes. BuildNode recurses through
 * the node objects, cloning the templates it gets from Resources and handing component objects to
 * ReadComponent, while references met on the way are queued in a Context. Resolve then looks the
 * queued references up from the root, so a field may name a node that comes later in the file. A
 * template is built and resolved in a load of its own before it is cloned into another tree.
 */
#include "platform/scene/SceneLoader.h"

#include "platform/scene/Component.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/scene/TypeRegistry.h"

#include <algorithm>

namespace platform {

// State of one LoadScene or LoadTemplate call. A template loaded on the way gets its own Context,
// so its references are resolved against its own root and not against the tree that includes it.
struct SceneLoader::Context {
    std::string file;
    std::vector<FieldReader::PendingRef> refs;
    std::size_t nodes = 0; // built so far, copies of templates included
};

namespace {

const nlohmann::json* Member(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

// Levels of a tree: 1 for a node without children. Trees here were built within the bound.
int Height(const Node& node) {
    int below = 0;
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        below = std::max(below, Height(*node.Child(i)));
    }
    return below + 1;
}

// Nodes of a tree, the root included.
std::size_t NodeCount(const Node& node) {
    std::size_t count = 1;
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        count += NodeCount(*node.Child(i));
    }
    return count;
}

const std::string kTooDeep = "nodes nested more than " + std::to_string(kMaxNodeDepth) + " levels deep";
const std::string kTooMany = "more than " + std::to_string(kMaxNodes) + " nodes in the file";

// Refuses `count` things where at most `most` may be, before any of them is built.
void CheckCount(std::size_t count, std::size_t most, const char* what, const FieldReader& r) {
    if (count > most) {
        r.Fail("more than " + std::to_string(most) + " " + what + " (" + std::to_string(count) + ")");
    }
}

} // namespace

std::unique_ptr<Node> SceneLoader::LoadScene(const nlohmann::json& json, const std::string& file) {
    Context ctx{file, {}};
    FieldReader top(file, "");
    if (!json.is_object()) {
        top.Fail("expected an object with \"nodes\"");
    }
    // Checked before "nodes" is looked for, so a misspelt "node" is reported as an unknown key
    // rather than as a missing array.
    for (const auto& [key, value] : json.items()) {
        if (key != "nodes") {
            top.Sub(key).Fail("unknown key");
        }
    }
    const nlohmann::json* nodes = Member(json, "nodes");
    if (nodes == nullptr || !nodes->is_array()) {
        top.Sub("nodes").Fail("expected an array of nodes");
    }
    CheckCount(nodes->size(), kMaxChildren, "top-level nodes", top.Sub("nodes"));
    auto root = std::make_unique<Node>("");
    for (size_t i = 0; i < nodes->size(); ++i) {
        // The fourth node gets the pointer "/nodes/3". The unnamed root counts neither as a level
        // nor towards ctx.nodes.
        root->AddChild(BuildNode((*nodes)[i], "/nodes/" + std::to_string(i), ctx, 1));
    }
    Resolve(*root, ctx);
    return root;
}

std::unique_ptr<Node> SceneLoader::LoadTemplate(const nlohmann::json& json, const std::string& file) {
    Context ctx{file, {}};
    std::unique_ptr<Node> node = BuildNode(json, "", ctx, 1);
    Resolve(*node, ctx);
    return node;
}

// Starts from a clone of the template or from an empty node, then applies the other keys on top. A
// name, tag, position or scale given here replaces the template's, and one left out keeps it,
// while components and children are added to those the template brought.
std::unique_ptr<Node> SceneLoader::BuildNode(const nlohmann::json& j, const std::string& pointer,
                                             Context& ctx, int depth) {
    FieldReader here(ctx.file, pointer);
    if (depth > kMaxNodeDepth) {
        here.Fail(kTooDeep);
    }
    if (!j.is_object()) {
        here.Fail("expected a node object");
    }
    std::unique_ptr<Node> node;
    if (const nlohmann::json* tmpl = Member(j, "template")) {
        if (!tmpl->is_string()) {
            here.Sub("template").Fail("expected a template resource path");
        }
        try {
            node = CloneTree(resources.Template(tmpl->get<std::string>()));
        } catch (const DataError& e) {
            // An empty pointer means the fault concerns a whole file, so it is reported at the
            // place that names the template. The comparison is by text and depends on the exact
            // wording ReadResourceFile gives. Other faults pass through and keep the file they
            // were found in.
            if (e.pointer.empty() && e.message == "cannot open the file") {
                here.Sub("template").Fail("no template \"" + tmpl->get<std::string>() + "\"");
            }
            if (e.pointer.empty() && e.message == kTemplateCycle) {
                here.Sub("template")
                    .Fail("the template \"" + tmpl->get<std::string>() + "\" includes itself");
            }
            throw;
        }
        // The clone's root stands at `depth` itself, hence the 1 taken off: at depth 98 a template
        // of 3 levels reaches 97 + 3 = 100 and fits, one of 4 levels is refused.
        if (depth - 1 + Height(*node) > kMaxNodeDepth) {
            here.Sub("template").Fail(kTooDeep);
        }
        ctx.nodes += NodeCount(*node);
    } else {
        const nlohmann::json* name = Member(j, "name");
        if (name == nullptr || !name->is_string()) {
            here.Sub("name").Fail("expected the node's name");
        }
        node = std::make_unique<Node>();
        ++ctx.nodes;
    }
    if (ctx.nodes > kMaxNodes) {
        here.Fail(kTooMany);
    }
    // nlohmann::json keeps object keys sorted, so they are applied alphabetically whatever the
    // order in the file: children are in place before components are read, while name, position,
    // scale and tag are still to come.
    for (const auto& [key, value] : j.items()) {
        FieldReader r = here.Sub(key);
        if (key == "template") {
            continue;
        }
        if (key == "name") {
            FieldCodec<std::string>::Read(value, node->name, r);
        } else if (key == "tag") {
            FieldCodec<std::string>::Read(value, node->tag, r);
        } else if (key == "active") {
            bool active = true;
            FieldCodec<bool>::Read(value, active, r);
            node->SetActive(active);
        } else if (key == "position") {
            FieldCodec<Vec3>::Read(value, node->localPosition, r);
        } else if (key == "scale") {
            FieldCodec<Vec2>::Read(value, node->localScale, r);
        } else if (key == "components") {
            if (!value.is_array()) {
                r.Fail("expected an array of components");
            }
            // Counts what the template brought: 30 components from it and 3 more here make 33,
            // over the limit of 32.
            CheckCount(node->Components().size() + value.size(), kMaxComponents, "components on a node", r);
            for (size_t i = 0; i < value.size(); ++i) {
                ReadComponent(*node, value[i], r.Sub(i).Pointer(), ctx);
            }
        } else if (key == "children") {
            if (!value.is_array()) {
                r.Fail("expected an array of nodes");
            }
            CheckCount(node->ChildCount() + value.size(), kMaxChildren, "children of a node", r);
            for (size_t i = 0; i < value.size(); ++i) {
                node->AddChild(BuildNode(value[i], r.Sub(i).Pointer(), ctx, depth + 1));
            }
        } else {
            r.Fail("unknown key");
        }
    }
    return node;
}

void SceneLoader::ReadComponent(Node& node, const nlohmann::json& j, const std::string& pointer,
                                Context& ctx) {
    FieldReader here(ctx.file, pointer);
    // Must come before the first Sub, because a sub-reader copies the sink when it is made.
    // Without it Defer refuses every reference in the component.
    here.SetSink(&ctx.refs);
    if (!j.is_object()) {
        here.Fail("expected a component object");
    }
    const nlohmann::json* type = Member(j, "type");
    if (type == nullptr || !type->is_string()) {
        here.Sub("type").Fail("expected the component's type name");
    }
    std::unique_ptr<Component> component = TypeRegistry::Instance().Create(type->get<std::string>());
    if (!component) {
        here.Sub("type").Fail("unknown component type \"" + type->get<std::string>() + "\"");
    }
    const TypeInfo& info = *component->Type();
    for (const auto& [key, value] : j.items()) {
        FieldReader r = here.Sub(key);
        if (key == "type") {
            continue;
        }
        if (key == "enabled") {
            bool enabled = true;
            FieldCodec<bool>::Read(value, enabled, r);
            component->SetEnabled(enabled);
            continue;
        }
        const FieldInfo* field = info.Field(key);
        if (field == nullptr) {
            r.Fail("unknown field of " + info.name);
        }
        field->read(*component, value, r);
    }
    // Plain fields are set by now, but references queued by Defer stay unassigned until Resolve,
    // and the component is not yet on its node.
    if (info.afterRead) {
        info.afterRead(*component);
    }
    node.AddComponent(std::move(component));
}

void SceneLoader::Resolve(Node& root, Context& ctx) {
    // The readers are gone by this time, so errors use the file and pointer each reference
    // recorded when it was queued.
    for (auto& ref : ctx.refs) {
        Node* target = root.Find(ref.path);
        if (target == nullptr) {
            throw DataError(ref.file, ref.pointer, "no node at \"" + ref.path + "\"");
        }
        if (!ref.assign(target, ref.typeName)) {
            throw DataError(ref.file, ref.pointer,
                            "no matching component" + (ref.typeName.empty() ? "" : " " + ref.typeName) +
                                " on \"" + ref.path + "\"");
        }
    }
}

} // namespace platform
