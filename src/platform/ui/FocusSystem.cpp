#include "platform/ui/FocusSystem.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/Control.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Rect.h"
#include "platform/ui/ScreenView.h"
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace platform {

namespace {

constexpr const char* kGlowName = "Focus Glow";
constexpr float kGlowMargin = 5.0f; // how far the glow's frame reaches out of the control, in units
constexpr float kGlowCorner = 7.0f; // the size of a corner piece of the frame
constexpr float kGlowOverlap = 0.6f;
constexpr float kSliderStep = 0.1f;

// The glow is a frame of eight pieces so its corners keep their shape on any control: corners, then edges.
constexpr const char* kPieces[] = {
    "Sprites/UI/Focus/CornerTopLeft.svg",    "Sprites/UI/Focus/CornerTopRight.svg",
    "Sprites/UI/Focus/CornerBottomLeft.svg", "Sprites/UI/Focus/CornerBottomRight.svg",
    "Sprites/UI/Focus/EdgeTop.svg",          "Sprites/UI/Focus/EdgeBottom.svg",
    "Sprites/UI/Focus/EdgeLeft.svg",         "Sprites/UI/Focus/EdgeRight.svg"};

void CollectControls(Node& node, std::vector<Control*>& out) {
    if (!node.ActiveInHierarchy()) {
        return;
    }
    for (auto* control : node.GetAll<Control>()) {
        out.push_back(control);
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        CollectControls(*node.Child(i), out);
    }
}

bool Editing(Engine& engine) {
    std::vector<Control*> controls;
    CollectControls(engine.Root(), controls);
    CollectControls(engine.Overlay(), controls);
    return std::any_of(controls.begin(), controls.end(), [](Control* c) {
        auto* field = dynamic_cast<InputField*>(c);
        return field != nullptr && field->IsFocused();
    });
}

Vec2 CentreOf(const Control* control) {
    return control->GetRect()->WorldBox().Center();
}

// Rows from the top, each from the left; a control belongs to a row when its centre is within half the
// row's first control's height of it.
void ReadingOrder(std::vector<Control*>& controls) {
    std::stable_sort(controls.begin(), controls.end(),
                     [](Control* a, Control* b) { return CentreOf(a).y > CentreOf(b).y; });
    auto rowStart = controls.begin();
    while (rowStart != controls.end()) {
        float top = CentreOf(*rowStart).y;
        float half = (*rowStart)->GetRect()->WorldBox().Height() * 0.5f;
        auto rowEnd =
            std::find_if(rowStart, controls.end(), [&](Control* c) { return top - CentreOf(c).y > half; });
        std::stable_sort(rowStart, rowEnd,
                         [](Control* a, Control* b) { return CentreOf(a).x < CentreOf(b).x; });
        rowStart = rowEnd;
    }
}

// The target nearest `from` in `direction`, favouring those straight ahead; null when there is none.
Control* Nearest(Control* from, Vec2 direction, const std::vector<Control*>& targets) {
    Vec2 origin = CentreOf(from);
    Control* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Control* c : targets) {
        if (c == from) {
            continue;
        }
        Vec2 v = CentreOf(c) - origin;
        float along = v.x * direction.x + v.y * direction.y;
        float across = std::fabs(v.x * direction.y - v.y * direction.x);
        if (along <= 1.0f) {
            continue;
        }
        float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = c;
        }
    }
    return best;
}

void Click(Engine& engine, Control* control) {
    Vec2 centre = CentreOf(control);
    // As a tap would: edits elsewhere end, then the control sees a whole press and release.
    std::vector<Control*> controls;
    CollectControls(engine.Root(), controls);
    CollectControls(engine.Overlay(), controls);
    for (Control* c : controls) {
        if (auto* field = dynamic_cast<InputField*>(c);
            field != nullptr && c != control && field->IsFocused()) {
            field->EndEdit();
        }
    }
    control->PointerEntered();
    control->PointerPressed(centre);
    control->PointerReleased(centre, true);
    control->PointerLeft();
}

Node& Piece(Node& parent, const char* sprite) {
    Node& node = parent.CreateChild("Piece");
    node.Add<Rect>();
    auto& image = node.Add<Image>();
    image.sprite = sprite;
    image.raycastTarget = false;
    return node;
}

void Place(Node& node, float left, float bottom, float right, float top) {
    node.localPosition = {(left + right) * 0.5f, (bottom + top) * 0.5f, 0.0f};
    node.Get<Rect>()->SetSizeDelta({std::max(0.0f, right - left), std::max(0.0f, top - bottom)});
}

} // namespace

std::vector<Control*> FocusSystem::Targets(Engine& engine) {
    std::vector<Control*> controls;
    CollectControls(engine.Root(), controls);
    CollectControls(engine.Overlay(), controls);
    Rect::Box screen = ScreenView::Of(engine.input).Visible();
    std::vector<Control*> targets;
    for (Control* c : controls) {
        if (!c->focusable || !c->IsInteractive()) {
            continue;
        }
        Vec2 centre = CentreOf(c);
        if (screen.Contains(centre) && EventSystem::HitTest(engine, centre) == c) {
            targets.push_back(c);
        }
    }
    ReadingOrder(targets);
    std::stable_partition(targets.begin(), targets.end(), [](Control* c) { return c->focusOrder > 0; });
    auto ordered =
        std::find_if(targets.begin(), targets.end(), [](Control* c) { return c->focusOrder <= 0; });
    std::stable_sort(targets.begin(), ordered,
                     [](Control* a, Control* b) { return a->focusOrder < b->focusOrder; });
    return targets;
}

bool FocusSystem::Settled(const std::vector<Control*>& targets) {
    std::vector<TargetBox> now;
    now.reserve(targets.size());
    for (Control* c : targets) {
        Rect::Box b = c->GetRect()->WorldBox();
        now.push_back({c, b.left, b.bottom, b.right, b.top});
    }
    const bool same = layoutFresh && now == layout;
    layout = std::move(now);
    lookedThisTick = true;
    return same;
}

void FocusSystem::Process(Engine& engine) {
    layoutFresh = std::exchange(lookedThisTick, false);
    if (engine.input.pointerMoved) {
        shown = false;
        held.clear(); // the mouse or a finger took over
    }
    const std::vector<MenuKey>& keys = engine.input.menuKeys;
    if (!keys.empty() && held.empty()) {
        heldSince = engine.Time();
    }
    held.insert(held.end(), keys.begin(), keys.end());
    if (!held.empty() || shown) {
        std::vector<Control*> targets = Targets(engine);
        const bool settled = Settled(targets);
        // Until the player moves it, the focus follows the screen's first target, which may appear a few
        // ticks after the screen does (panels grow in).
        if (!moved || std::find(targets.begin(), targets.end(), focused) == targets.end()) {
            focused = targets.empty() ? nullptr : targets.front();
            moved = false;
        }
        if (focused == nullptr || Editing(engine)) {
            held.clear(); // a run drives with the arrows; a text field being edited takes the keys
        } else if (!held.empty()) {
            if (!shown) {
                shown = true; // the first key only shows where the focus is
                held.erase(held.begin());
            }
            if (!held.empty() && (settled || engine.Time() - heldSince >= kMaxHold)) {
                std::vector<MenuKey> now = std::exchange(held, {});
                for (size_t i = 0; i < now.size(); ++i) {
                    Act(engine, now[i], targets);
                    if (now[i] == MenuKey::Press) {
                        // The click may change the screen: later keys wait for it to settle.
                        held.assign(now.begin() + static_cast<std::ptrdiff_t>(i) + 1, now.end());
                        heldSince = engine.Time();
                        break;
                    }
                }
            }
        }
    }
    Draw(engine);
}

void FocusSystem::Act(Engine& engine, MenuKey key, const std::vector<Control*>& targets) {
    auto* slider = dynamic_cast<Slider*>(focused);
    Vec2 direction;
    switch (key) {
    case MenuKey::Press:
        // A tap types nothing: the enter key that pressed is not also the one that confirms a field.
        std::erase(engine.input.textTyped, '\n');
        if (slider == nullptr) { // a tap on a slider would set it to its middle
            Click(engine, focused);
        }
        return;
    case MenuKey::Next: {
        auto it = std::find(targets.begin(), targets.end(), focused);
        focused = (it + 1 == targets.end()) ? targets.front() : *(it + 1);
        moved = true;
        return;
    }
    case MenuKey::Left:
    case MenuKey::Right:
        if (slider != nullptr) {
            // Steps land on whole tenths, so a few presses give round values.
            float steps = std::round(slider->Value() / kSliderStep) + (key == MenuKey::Left ? -1.0f : 1.0f);
            slider->SetValue(steps * kSliderStep);
            return;
        }
        direction = {key == MenuKey::Left ? -1.0f : 1.0f, 0.0f};
        break;
    case MenuKey::Up:
        direction = {0.0f, 1.0f};
        break;
    case MenuKey::Down:
        direction = {0.0f, -1.0f};
        break;
    }
    if (Control* next = Nearest(focused, direction, targets)) {
        focused = next;
        moved = true;
    }
}

void FocusSystem::Draw(Engine& engine) {
    Node* glow = engine.Overlay().Find(kGlowName);
    bool visible = shown && focused != nullptr;
    if (!visible) {
        if (glow != nullptr && glow->ActiveSelf()) {
            glow->SetActive(false);
        }
        return;
    }
    if (glow == nullptr) {
        glow = &engine.Overlay().CreateChild(kGlowName);
        for (const char* sprite : kPieces) {
            Piece(*glow, sprite);
        }
    }
    if (!glow->ActiveSelf()) {
        glow->SetActive(true);
    }
    Rect::Box box = focused->GetRect()->WorldBox();
    float l = box.left - kGlowMargin;
    float b = box.bottom - kGlowMargin;
    float r = box.right + kGlowMargin;
    float t = box.top + kGlowMargin;
    float c = std::min({kGlowCorner, (r - l) * 0.5f, (t - b) * 0.5f});
    Place(*glow->Child(0), l, t - c, l + c, t);
    Place(*glow->Child(1), r - c, t - c, r, t);
    Place(*glow->Child(2), l, b, l + c, b + c);
    Place(*glow->Child(3), r - c, b, r, b + c);
    // The edges reach a little under the corners, so rounding to pixels leaves no gap at the joins.
    const float o = kGlowOverlap;
    Place(*glow->Child(4), l + c - o, t - c, r - c + o, t);
    Place(*glow->Child(5), l + c - o, b, r - c + o, b + c);
    Place(*glow->Child(6), l, b + c - o, l + c, t - c + o);
    Place(*glow->Child(7), r - c, b + c - o, r, t - c + o);
}

} // namespace platform
