#pragma once

#include "platform/scene/Node.h"

#include <memory>

namespace platform {

// A deep copy of a node tree: nodes, components (by their copy constructors) and flags. References that
// point inside the copied tree are redirected to the copies; others are kept.
std::unique_ptr<Node> CloneTree(const Node& source);

// Copies the template as the last child of `parent`. When the parent is active in a running scene, the
// copy's creation and enable hooks run before this returns (its OnStart is queued).
Node& Instantiate(const Node& source, Node& parent);

} // namespace platform
