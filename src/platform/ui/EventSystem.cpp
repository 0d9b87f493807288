/*
 * Follows one touch through its phases and tells UI controls when the pointer enters, presses,
 * drags, releases and leaves. Process converts the touch to world units, finds the topmost control
 * there and compares it with the remembered `pressed` and `hovered`. Callbacks may destroy
 * controls or replace the scene, so remembered pointers are looked up in the live tree with Alive
 * before use. The free functions at the end drive controls by path instead, without touching that
 * remembered state.
 */
#include "platform/ui/EventSystem.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/OpacityGroup.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ScreenView.h"
#include "platform/ui/Text.h"
#include "platform/ui/internal/RichText.h"

#include <algorithm>

namespace platform {

namespace {

// `interactable` is not asked about, so a control that is switched off still covers what lies
// beneath it. An image of alpha 0 lets the pointer through.
bool IsTarget(const Node& node) {
    if (node.Get<Rect>() == nullptr) {
        return false;
    }
    for (const auto& c : node.Components()) {
        if (!c->IsEnabled()) {
            continue;
        }
        if (dynamic_cast<const Control*>(c.get()) != nullptr) {
            return true;
        }
        if (auto* image = dynamic_cast<const Image*>(c.get());
            image != nullptr && image->raycastTarget && image->color.a > 0.0f) {
            return true;
        }
    }
    return false;
}

// Targets in drawing order, skipping hidden subtrees.
void CollectTargets(Node& node, std::vector<Node*>& out) {
    if (!node.ActiveInHierarchy() || node.localScale.x == 0.0f || node.localScale.y == 0.0f) {
        return;
    }
    // One enabled group at alpha 0 hides the node and its whole subtree, whatever the other groups
    // say.
    for (auto* group : node.GetAll<OpacityGroup>()) {
        if (group->IsEnabled() && group->alpha <= 0.0f) {
            return;
        }
    }
    // The parent goes in before its children, so the backward search in TopmostControl meets the
    // children first.
    if (IsTarget(node)) {
        out.push_back(&node);
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        CollectTargets(*node.Child(i), out);
    }
}

// Lets a picture inside a button act as the button: the walk goes up from the hit node to the
// first enabled control, passing over disabled ones.
Control* ControlAtOrAbove(Node* node) {
    for (; node != nullptr; node = node->Parent()) {
        for (auto* control : node->GetAll<Control>()) {
            if (control->IsEnabled()) {
                return control;
            }
        }
    }
    return nullptr;
}

template <class T> void CollectAll(Node& node, std::vector<T*>& out) {
    for (auto* c : node.GetAll<T>()) {
        out.push_back(c);
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        CollectAll(*node.Child(i), out);
    }
}

// Whether some node at or below `node` holds a component at `address`. Only addresses are compared, so
// the one looked for may no longer exist; a Control derives from Component alone, so a control and its
// component share their address.
bool Holds(const Node& node, const void* address) {
    for (const auto& c : node.Components()) {
        if (static_cast<const void*>(c.get()) == address) {
            return true;
        }
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        if (Holds(*node.Child(i), address)) {
            return true;
        }
    }
    return false;
}

// Whether the control still exists in the running scene (a binding may have replaced the scene).
bool Alive(Engine& engine, const Control* control) {
    if (control == nullptr) {
        return false;
    }
    const void* address = control;
    return Holds(engine.Root(), address) || Holds(engine.Overlay(), address);
}

// Inactive nodes are searched as well. A null `except`, from a press on empty space, ends every
// edit in progress.
void EndOtherEdits(Engine& engine, const Control* except) {
    std::vector<InputField*> fields;
    CollectAll(engine.Root(), fields);
    CollectAll(engine.Overlay(), fields);
    for (InputField* field : fields) {
        if (field != except && field->IsFocused()) {
            field->EndEdit();
        }
    }
}

std::string Trimmed(const std::string& path) {
    return !path.empty() && path[0] == '@' ? path.substr(1) : path;
}

Control* FindControl(Engine& engine, const std::string& path, std::string& error) {
    std::string p = Trimmed(path);
    // Only the scene is searched, so controls in the overlay cannot be reached by path.
    Node* node = p.empty() ? nullptr : engine.Root().Find(p);
    if (node == nullptr) {
        error = "no node at \"" + p + "\"";
        return nullptr;
    }
    Control* control = node->Get<Control>();
    if (control == nullptr) {
        error = "no control (Button, Slider, InputField) on \"" + p + "\"";
        return nullptr;
    }
    return control;
}

} // namespace

Control* EventSystem::HitTest(Node& root, Vec2 position) {
    std::vector<Node*> targets;
    CollectTargets(root, targets);
    return TopmostControl(targets, position);
}

Control* EventSystem::HitTest(Engine& engine, Vec2 position) {
    // The overlay is drawn after the scene, so its targets are above every scene target.
    std::vector<Node*> targets;
    CollectTargets(engine.Root(), targets);
    CollectTargets(engine.Overlay(), targets);
    return TopmostControl(targets, position);
}

// The first target from the end that contains the position settles the result, even if it has no
// control above it: that null is how a panel blocks the buttons behind it. The Rect needs no check
// because IsTarget admits only nodes that have one.
Control* EventSystem::TopmostControl(const std::vector<Node*>& targets, Vec2 position) {
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if ((*it)->Get<Rect>()->WorldBox().Contains(position)) {
            return ControlAtOrAbove(*it);
        }
    }
    return nullptr;
}

void EventSystem::MoveTo(Engine& engine, Control* hit) {
    if (hit == hovered) {
        return;
    }
    Control* left = hovered;
    // Stored before the callbacks run, so they already see the new state. `hit` is tested only
    // after PointerLeft, whose bindings may have removed it.
    hovered = hit;
    if (Alive(engine, left)) {
        left->PointerLeft();
    }
    if (Alive(engine, hit)) {
        hit->PointerEntered();
    }
}

void EventSystem::Cancel(Engine& engine, Vec2 position) {
    // Both pointers are cleared before any callback, so neither control can be notified twice. The
    // release is reported as outside, so that a cancelled touch does not count as a click.
    Control* wasPressed = std::exchange(pressed, nullptr);
    Control* wasHovered = std::exchange(hovered, nullptr);
    if (Alive(engine, wasPressed)) {
        wasPressed->PointerReleased(position, false);
    }
    if (Alive(engine, wasHovered)) {
        wasHovered->PointerLeft();
    }
}

void EventSystem::Process(Engine& engine) {
    const Touch* touch = nullptr;
    for (const Touch& t : engine.input.touches) {
        // The first real touch in the list is the one followed; further fingers are ignored.
        if (!t.emulated) {
            touch = &t;
            break;
        }
    }
    if (touch == nullptr) {
        if (pressed != nullptr || hovered != nullptr) {
            // There is no current position without a touch, so the one saved on the last tick with
            // a touch stands in.
            Cancel(engine, last); // the finger vanished without an end
        }
        return;
    }
    Vec2 p = ScreenView::Of(engine.input).ToUnits(touch->position);
    last = p;
    Control* hit = HitTest(engine, p);
    switch (touch->phase) {
    case TouchPhase::Began:
        // A new touch while the old one never ended: close the old one first, so its control does
        // not stay pressed.
        if (pressed != nullptr || hovered != nullptr) {
            Cancel(engine, p);
        }
        EndOtherEdits(engine, hit);
        MoveTo(engine, hit);
        // Ending an edit or moving the hover may have run bindings, so the control is looked up
        // again.
        if (Alive(engine, hit)) {
            hit->PointerPressed(p);
            // A control that refused the press is not remembered, and so gets no drags or release
            // from this touch.
            if (hit->IsPressed()) {
                pressed = hit;
            }
        }
        break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        MoveTo(engine, hit);
        // Drags go to the control that was pressed, not the one under the pointer, so they
        // continue after the finger slides off it.
        if (touch->phase == TouchPhase::Moved && Alive(engine, pressed)) {
            pressed->PointerDragged(p);
        }
        break;
    case TouchPhase::Ended: {
        Control* wasPressed = std::exchange(pressed, nullptr);
        if (Alive(engine, wasPressed)) {
            // Inside means that the topmost control is still the pressed one. Sliding from a
            // button's background to a picture on the same button counts, since both resolve to
            // the button; ending under a panel that covers it does not.
            wasPressed->PointerReleased(p, hit == wasPressed);
        }
        Control* wasHovered = std::exchange(hovered, nullptr);
        if (Alive(engine, wasHovered)) {
            wasHovered->PointerLeft();
        }
        break;
    }
    case TouchPhase::Cancelled:
        Cancel(engine, p);
        break;
    }
}

bool PressControl(Engine& engine, const std::string& path, std::string& error) {
    Control* control = FindControl(engine, path, error);
    if (control == nullptr) {
        return false;
    }
    std::string why;
    // Interactivity is checked but no hit test is made, so a control covered by another can still
    // be pressed this way.
    if (!control->IsInteractive(&why)) {
        error = "the control at \"" + Trimmed(path) + "\" is " + why;
        return false;
    }
    Vec2 centre = control->GetRect()->WorldBox().Center();
    EndOtherEdits(engine, control);
    control->PointerEntered();
    control->PointerPressed(centre);
    return true;
}

bool ReleaseControl(Engine& engine, const std::string& path, std::string& error) {
    Control* control = FindControl(engine, path, error);
    if (control == nullptr) {
        return false;
    }
    // The control's own pressed flag links this call to the earlier PressControl. Whether it is
    // still interactable is not asked, so one switched off in between still gets its release.
    if (!control->IsPressed()) {
        error = "the control at \"" + Trimmed(path) + "\" is not pressed";
        return false;
    }
    Rect* rect = control->GetRect();
    // The Rect may have gone since the press; the origin then serves as the position.
    Vec2 centre = rect != nullptr ? rect->WorldBox().Center() : Vec2{};
    control->PointerReleased(centre, true);
    control->PointerLeft();
    return true;
}

// Searches depth first, the node itself before its children, with an input field ahead of a Text.
// An empty string counts as found and ends the search.
std::optional<std::string> TextOf(const Node& node) {
    if (auto* field = node.Get<InputField>()) {
        return field->text;
    }
    if (auto* text = node.Get<Text>()) {
        return text->richText ? RichText::Strip(text->text) : text->text;
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        const Node& child = *node.Child(i);
        // Inactive children are skipped, but the node first asked about is read even when it is
        // inactive.
        if (!child.ActiveSelf()) {
            continue;
        }
        if (auto found = TextOf(child)) {
            return found;
        }
    }
    return std::nullopt;
}

} // namespace platform
