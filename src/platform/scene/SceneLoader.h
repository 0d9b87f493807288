#pragma once

#include "platform/scene/Node.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace platform {

class FieldReader;
class Resources;

// The message of the DataError Resources throws when a template is met again while it is being built.
inline constexpr const char* kTemplateCycle = "the template includes itself";

// How deep nodes may nest, counting the levels templates bring: every walk of the tree recurses, and a
// bound keeps a hostile file from overflowing the stack. The game's own scenes use fewer than 12.
inline constexpr int kMaxNodeDepth = 100;
// What one scene or template file may hold, counting what its templates bring: far above the game's own
// data (under 600 nodes in its largest scene, 6 components on a node, 25 children), low enough that a
// multiplied list ends the load with its file named instead of exhausting memory or the contact check.
inline constexpr std::size_t kMaxNodes = 5000;
inline constexpr std::size_t kMaxComponents = 32; // on one node
inline constexpr std::size_t kMaxChildren = 500;  // of one node, or the top-level nodes of a scene

// Builds node trees from scene and template JSON (the format is in docs/data-formats.md). Every fault
// throws DataError naming the file, the JSON pointer and what is wrong.
class SceneLoader {
  public:
    explicit SceneLoader(Resources& resources) : resources(resources) {}

    // A scene file: {"nodes": [...]}; returns an unnamed root holding the top-level nodes.
    std::unique_ptr<Node> LoadScene(const nlohmann::json& json, const std::string& file);
    // A template file: one node object.
    std::unique_ptr<Node> LoadTemplate(const nlohmann::json& json, const std::string& file);

  private:
    struct Context;
    // `depth` is the node's level: 1 for a top-level node.
    std::unique_ptr<Node> BuildNode(const nlohmann::json& j, const FieldReader& here, Context& ctx,
                                    int depth);
    void ReadComponent(Node& node, const nlohmann::json& j, const FieldReader& at, Context& ctx);
    static void Resolve(Node& root, Context& ctx);

    Resources& resources;
};

} // namespace platform
