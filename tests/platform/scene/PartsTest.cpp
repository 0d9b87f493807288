/*
 * Checks how Parts looks up the nodes, components and fields a component needs, and what happens
 * when some are missing. Each case gives Needy a list of lookups, and Load builds the same small
 * tree around it, starts it as a scene and runs a few ticks. The lookups happen in OnStart, after
 * which the test compares the logged errors, the enabled flag and the frame counts. A Probe beside
 * it shows that the rest of the scene keeps running.
 */
#include "platform/scene/Parts.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/platform/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::test {
namespace {

// Needs the parts its test names, looked up at its first activation; counts its frames once it runs.
class Needy : public Component {
  public:
    // Where the parts are looked up from; each entry is looked up in turn.
    struct Want {
        enum Kind { NodeAt, ChildAt, ImageAt, TextAt, FieldSet, ImageFieldSet } kind;
        std::string path; // the field's name for the fields, the child's index for ChildAt
        bool fromOther = false;
    };
    std::vector<Want> wants;
    Node* other = nullptr;    // a node named by a field
    Image* picture = nullptr; // a component named by a field
    bool allFound = false;
    int frames = 0;

  protected:
    // Goes through the whole list even after a failed lookup and asks for the verdict once at the
    // end. That is how two missing parts can both be reported in one start.
    void OnStart() override {
        Parts parts(*this);
        for (const Want& want : wants) {
            // Falls back to the component's own node when `other` is unset, so a lookup never goes
            // through a null pointer.
            const Node& base = want.fromOther && other != nullptr ? *other : GetNode();
            switch (want.kind) {
            case Want::NodeAt:
                parts.At(base, want.path);
                break;
            case Want::ChildAt:
                // The path must be a decimal number here, since std::stoul throws on anything
                // else.
                parts.Child(base, std::stoul(want.path));
                break;
            case Want::ImageAt:
                parts.Get<Image>(base, want.path);
                break;
            case Want::TextAt:
                parts.Get<Text>(base, want.path);
                break;
            case Want::FieldSet:
                // The pointer alone cannot say which field was left unset, so the name goes along
                // for the message.
                parts.Field(other, want.path);
                break;
            case Want::ImageFieldSet:
                parts.Field(picture, want.path);
                break;
            }
        }
        allFound = parts.Found();
    }
    void OnFrame(float) override { ++frames; }
};
const Registration<Needy> registration{"PartsNeedy"};

class PartsTest : public EngineFixture {
  protected:
    // "Holder" with the Needy, children "Plain" (nothing on it) and "Shown" with "Icon" (an image), and
    // beside it "Panel" with "Title" (a text); a second component elsewhere keeps running regardless.
    Needy& Load(std::vector<Needy::Want> wants, bool otherSet = true) {
        // The tree is built apart from the engine, so wants and fields can be filled in before
        // OnStart reads them. The root's name is empty, and the paths in the messages begin at
        // Holder or Panel.
        auto root = std::make_unique<Node>("");
        Node& holder = root->CreateChild("Holder");
        holder.CreateChild("Plain");
        holder.CreateChild("Shown").CreateChild("Icon").Add<Image>();
        Node& panel = root->CreateChild("Panel");
        panel.CreateChild("Title").Add<Text>();
        auto& needy = holder.Add<Needy>();
        needy.wants = std::move(wants);
        // With otherSet false both fields stay null, as if the data had left them out.
        needy.other = otherSet ? &panel : nullptr;
        needy.picture = otherSet ? holder.Find("Shown/Icon")->Get<Image>() : nullptr;
        bystander = &root->CreateChild("Bystander").Add<Probe>();
        // Only ownership of the tree moves, so the references taken above still reach the same
        // components. The next Load starts another scene, so a returned Needy is used only within
        // its own case.
        engine->StartScene(std::move(root), "Parts");
        // More than one tick, because the frame counts have to be above zero for whatever is still
        // running.
        Ticks(3);
        return needy;
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& line : log.lines) {
            if (line.level == LogLevel::Error) {
                errors.push_back(line.message);
            }
        }
        return errors;
    }
    Probe* bystander = nullptr;
};

TEST_F(PartsTest, EachMissingPartIsOneErrorNamingTheNodeThePathAndTheTypeAndTheComponentIsOff) {
    using W = Needy::Want;
    const std::string off = "PartsNeedy on Holder is switched off: ";
    struct Case {
        const char* what;
        std::vector<W> wants;
        bool otherSet;
        std::vector<std::string> errors; // none: every part is there
    };
    // The third value in a lookup makes it start from Panel instead of Holder, and an empty path
    // means the starting node itself. Holder has the children 0 (Plain) and 1 (Shown), so index 2
    // is the first one missing. Three lookups of Holder/Gone give a single line, worded after the
    // first of them, the Image.
    const std::vector<Case> cases = {
        {"every part there", {{W::NodeAt, "Plain"}, {W::ImageAt, "Shown/Icon"}, {W::NodeAt, ""}}, true, {}},
        {"parts under a node a field names",
         {{W::FieldSet, "other"}, {W::TextAt, "Title", true}, {W::NodeAt, "", true}},
         true,
         {}},
        {"children by index", {{W::ChildAt, "0"}, {W::ChildAt, "1"}, {W::ChildAt, "0", true}}, true, {}},
        {"a missing node", {{W::NodeAt, "Gone"}}, true, {off + "no node Holder/Gone"}},
        {"too few children", {{W::ChildAt, "2"}}, true, {off + "no child 2 (counting from 0) under Holder"}},
        {"a missing node deeper down",
         {{W::NodeAt, "Shown/Icon/Gone"}},
         true,
         {off + "no node Holder/Shown/Icon/Gone"}},
        {"a missing node for a component",
         {{W::ImageAt, "Gone"}},
         true,
         {off + "no node Holder/Gone for its Image"}},
        {"a node without the component", {{W::ImageAt, "Plain"}}, true, {off + "no Image on Holder/Plain"}},
        {"the component's own node without it", {{W::TextAt, ""}}, true, {off + "no Text on Holder"}},
        {"another component type than the node has",
         {{W::TextAt, "Shown/Icon"}},
         true,
         {off + "no Text on Holder/Shown/Icon"}},
        {"a missing node under a node a field names",
         {{W::TextAt, "Subtitle", true}},
         true,
         {off + "no node Panel/Subtitle for its Text"}},
        {"two parts on one missing node: one line",
         {{W::ImageAt, "Gone"}, {W::TextAt, "Gone"}, {W::NodeAt, "Gone"}},
         true,
         {off + "no node Holder/Gone for its Image"}},
        {"a field left unset", {{W::FieldSet, "other"}}, false, {off + "its field other names no node"}},
        {"a component field set", {{W::ImageFieldSet, "picture"}}, true, {}},
        {"a component field left unset",
         {{W::ImageFieldSet, "picture"}},
         false,
         {off + "its field picture names no Image"}},
        {"two missing among present ones: one line each",
         {{W::NodeAt, "Plain"}, {W::NodeAt, "Gone"}, {W::ImageAt, "Shown/Icon"}, {W::ImageAt, "Plain"}},
         true,
         {off + "no node Holder/Gone", off + "no Image on Holder/Plain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One log serves all cases, so the lines of the previous one must go first.
        log.lines.clear();
        Needy& needy = Load(c.wants, c.otherSet);
        EXPECT_EQ(Errors(), c.errors);
        EXPECT_EQ(needy.allFound, c.errors.empty());
        EXPECT_EQ(needy.IsEnabled(), c.errors.empty());
        // Switched off at its first activation, before any frame of its own; the scene runs on.
        EXPECT_EQ(needy.frames > 0, c.errors.empty());
        // Load sets bystander anew for each case, so this count belongs to the current scene.
        EXPECT_GT(bystander->frames, 0);
    }
}

} // namespace
} // namespace platform::test
