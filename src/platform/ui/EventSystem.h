#pragma once

#include "platform/scene/Types.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

class Control;
class Engine;
class Node;

// Turns the first touch of the engine's input into pointer events on UI controls (Control.h).
//
// Hit tests use each target's world rectangle including scale; the topmost target wins, which is the
// last one drawn (pre-order, siblings in order). Targets are controls and visible images with a
// Rect (Image::raycastTarget); a target that is not a control hands the pointer to the nearest control at or
// above it in the tree, or swallows it when there is none (a panel in front of buttons). Nodes that are
// inactive, scaled to 0 in either axis or under an OpacityGroup of alpha 0 take no part, nor do their
// subtrees. Emulated touches (keys, controller) are ignored. Pressing anywhere ends the edit of a focused
// InputField other than the one pressed.
//
// The backend calls Process once per tick, after filling engine.input and before engine.Tick.
class EventSystem {
  public:
    void Process(Engine& engine);

    // The control that takes a pointer at `position` (world units), or null.
    static Control* HitTest(Node& root, Vec2 position);
    // The same over the scene and the engine's overlay above it.
    static Control* HitTest(Engine& engine, Vec2 position);

    Control* Pressed() const { return pressed; }
    Control* Hovered() const { return hovered; }

  private:
    static Control* TopmostControl(const std::vector<Node*>& targets, Vec2 position);
    void MoveTo(Engine& engine, Control* hit);
    void Cancel(Engine& engine, Vec2 position);

    Control* pressed = nullptr;
    Control* hovered = nullptr;
    Vec2 last;
};

// Scripted play. PressControl presses the control on the node at `path` ("Canvas/Menu/Play", a leading
// '@' allowed) as a finger at its centre would; ReleaseControl releases it there on a later tick, which
// makes a click. Both fail with a reason when there is no live, drawn, interactable control at that path
// (or, for the release, when it is not pressed).
bool PressControl(Engine& engine, const std::string& path, std::string& error);
bool ReleaseControl(Engine& engine, const std::string& path, std::string& error);

// The text a node shows: an InputField's text, else its Text's visible characters (markup removed),
// else the first such text among its active descendants; empty when it shows none.
std::optional<std::string> TextOf(const Node& node);

} // namespace platform
