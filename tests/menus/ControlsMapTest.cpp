// Keeps docs/controls.md true: every path it lists is a control in its scene, the operations it names are
// the ones the control calls, and pressing it works.
#include "tests/menus/MenusFixture.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Slider.h"

#include <cctype>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

namespace velmora::test {
namespace {

// One table row of the document. The calls field keeps the raw text of its column, backticks
// included, since later checks search it for them; the line number is there for failure messages.
struct Row {
    std::string scene;
    std::string path;
    std::string calls;
    int line = 0;
};

// A "## " heading names the scene for the rows that follow it, and lines that are neither headings
// nor rows are skipped. A broken row is reported as a failure and left out, so the remaining rows
// are still checked.
std::vector<Row> ReadMap() {
    std::ifstream in(VELMORA_TEST_FIXTURES "/../../docs/controls.md");
    EXPECT_TRUE(in.good()) << "docs/controls.md is missing";
    std::vector<Row> rows;
    std::string scene;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.rfind("## ", 0) == 0) {
            scene = text.substr(3);
            continue;
        }
        // | `Path` | Calls | Screen |
        if (text.rfind("| `", 0) != 0) {
            continue;
        }
        const size_t pathEnd = text.find('`', 3);
        const size_t callsStart = text.find('|', pathEnd);
        // The case with no column start is handled apart, because npos + 1 wraps to 0 and the
        // search would then find the bar at the start of the line.
        const size_t callsEnd = callsStart == std::string::npos ? callsStart : text.find('|', callsStart + 1);
        if (pathEnd == std::string::npos || callsEnd == std::string::npos) {
            ADD_FAILURE() << "docs/controls.md:" << line << ": not a row of | `Path` | Calls | Screen |";
            continue;
        }
        // For "| `A/B` | `T.Go` | S |" the path starts at index 3 and ends at the backtick at 6,
        // giving A/B; the calls text is " `T.Go` " with its spaces.
        rows.push_back({scene, text.substr(3, pathEnd - 3),
                        text.substr(callsStart + 1, callsEnd - callsStart - 1), line});
    }
    return rows;
}

// The `Type.Member` names in a row's Calls.
std::vector<std::pair<std::string, std::string>> Names(const std::string& calls) {
    std::vector<std::pair<std::string, std::string>> names;
    size_t at = 0;
    while ((at = calls.find('`', at)) != std::string::npos) {
        const size_t end = calls.find('`', at + 1);
        if (end == std::string::npos) {
            break;
        }
        const std::string name = calls.substr(at + 1, end - at - 1);
        const size_t dot = name.find('.');
        // A span counts as a name if it starts with a capital letter and has a dot: `Menu.Open`
        // gives the pair Menu and Open, while `menu.open` and `Menu` are passed over.
        if (dot != std::string::npos && dot > 0 && std::isupper(static_cast<unsigned char>(name[0]))) {
            names.emplace_back(name.substr(0, dot), name.substr(dot + 1));
        }
        // Moving past the closing backtick keeps the text between two spans from being read as a
        // span.
        at = end + 1;
    }
    return names;
}

// Every binding a control raises.
std::vector<const platform::Binding*> Bindings(const platform::Control& control) {
    // The pointers lead into the control's own lists, so they hold only while the control lives
    // and its lists stay unchanged. A control of some other kind gives an empty result.
    std::vector<const platform::Binding*> all;
    auto add = [&all](const std::vector<platform::Binding>& list) {
        for (const auto& b : list) {
            all.push_back(&b);
        }
    };
    if (auto* b = dynamic_cast<const platform::Button*>(&control)) {
        add(b->onClick);
        add(b->onPressed);
        add(b->onReleased);
        add(b->onEntered);
        add(b->onLeft);
    } else if (auto* s = dynamic_cast<const platform::Slider*>(&control)) {
        add(s->onValueChanged);
    } else if (auto* f = dynamic_cast<const platform::InputField*>(&control)) {
        add(f->onEndEdit);
        add(f->onSubmit);
        add(f->onValueChanged);
    }
    return all;
}

// A binding names an operation and a target node, not a component, so the type is matched against
// the components on that node. The type name has to be equal; a base type's name does not count.
bool Calls(const platform::Control& control, const std::string& type, const std::string& op) {
    for (const platform::Binding* b : Bindings(control)) {
        if (b->operation != op || b->target == nullptr) {
            continue;
        }
        for (const auto& c : b->target->Components()) {
            if (c->Type() != nullptr && c->Type()->name == type) {
                return true;
            }
        }
    }
    return false;
}

// Makes the control's screen visible as the flow that leads there would (panels open, screens active).
void Reveal(platform::Node& node) {
    std::vector<platform::Node*> chain;
    for (platform::Node* n = &node; n != nullptr; n = n->Parent()) {
        // Inserting at the front puts the root first, so parents are opened before their children.
        chain.insert(chain.begin(), n);
    }
    for (platform::Node* n : chain) {
        n->SetActive(true);
        // A scale of 0 on either axis would leave the node without area even when it is active.
        if (n->localScale.x == 0.0f || n->localScale.y == 0.0f) {
            n->localScale = {1.0f, 1.0f};
        }
        for (auto* group : n->GetAll<platform::OpacityGroup>()) {
            group->alpha = 1.0f;
        }
    }
    // The text fields of the screen hold what a player types before confirming it.
    std::function<void(platform::Node&)> fill = [&fill](platform::Node& n) {
        for (auto* field : n.GetAll<platform::InputField>()) {
            if (field->text.empty()) {
                field->SetText("Ada");
            }
        }
        for (size_t i = 0; i < n.ChildCount(); ++i) {
            fill(*n.Child(i));
        }
    };
    // Filling starts at the root, so the empty fields of the whole scene get a text, not just
    // those near the control.
    fill(*chain.front());
}

using ControlsMap = MenusFixture;

TEST_F(ControlsMap, EveryListedControlIsThereCallsWhatItSaysAndCanBePressed) {
    const std::vector<Row> rows = ReadMap();
    ASSERT_FALSE(rows.empty());
    for (const Row& row : rows) {
        SCOPED_TRACE("docs/controls.md:" + std::to_string(row.line) + ": " + row.path);
        // A fresh start for each row keeps what one control changed from affecting the next.
        Relaunch();
        prefs.SetString("Username", "Ada");
        LoadScene(row.scene);
        Run(1.0f);
        platform::Node* node = Find(row.path);
        ASSERT_NE(node, nullptr) << "no node at " << row.path << " in " << row.scene;
        auto* control = node->Get<platform::Control>();
        ASSERT_NE(control, nullptr) << "not a control";

        // Every name is a real operation or field; the operations the control binds are among them (a row
        // may also name what those call in turn, in brackets).
        int named = 0;
        int bound = 0;
        int operations = 0;
        for (const auto& [type, member] : Names(row.calls)) {
            const platform::TypeInfo* info = platform::TypeRegistry::Instance().Find(type);
            ASSERT_NE(info, nullptr) << "no component type " << type;
            if (info->Op(member) != nullptr) {
                ++operations;
                bound += Calls(*control, type, member) ? 1 : 0;
            } else {
                EXPECT_NE(info->Field(member), nullptr) << type << " has no operation or field " << member;
            }
            ++named;
        }
        EXPECT_GT(named, 0) << "the row names nothing it calls";
        // Rows that name fields alone are exempt. A row naming two operations passes with one
        // bound, since the other may be one that the first calls.
        if (operations > 0) {
            EXPECT_GT(bound, 0) << "the control calls none of the operations named";
        }
        for (const platform::Binding* b : Bindings(*control)) {
            bool listed = b->operation == "Click" || b->operation == "Down" || b->operation == "Up" ||
                          b->operation == "Exit" || b->operation == "Enter" ||
                          b->operation == "ButtonClicked" ||
                          row.calls.find("." + b->operation + "`") != std::string::npos;
            EXPECT_TRUE(listed) << "the control calls " << b->operation << ", which the row does not name";
        }

        Reveal(*node);
        Tick();
        std::string error;
        ASSERT_TRUE(platform::PressControl(*engine, row.path, error)) << error;
        Tick();
        // The press may have loaded another scene or replaced the engine. The old node pointer is
        // only compared, not followed, and the release is sent only if the same node is still at
        // that path.
        if (platform::Engine::Current() == engine.get() && Find(row.path) == node) {
            EXPECT_TRUE(platform::ReleaseControl(*engine, row.path, error)) << error;
        }
        Run(0.2f);
        for (const auto& line : log.lines) {
            EXPECT_EQ(line.message.find("UI binding:"), std::string::npos) << line.message;
        }
    }
}

} // namespace
} // namespace velmora::test
