/*
 * Checks that a mark's size on screen and its stored key change together only when they should.
 * The fixture builds a button with a hidden mark, and each test sets the key first, calls the
 * mark's methods and runs half a second so the clip can end. A scale of 1 means shown and 0 means
 * hidden. The key has to be written before the scene starts, since the pending mark grows without
 * any call.
 */
#include "menus/Mark.h"
#include "tests/menus/MenusFixture.h"

#include "platform/animation/Animation.h"
#include "platform/scene/TypeRegistry.h"

#include <memory>

namespace velmora::test {
namespace {

// A main-menu button "Shop" with its mark, on the shipped mark clips.
class Mark : public MenusFixture {
  protected:
    // The button's name matters: "Shop" goes with the key ShopMark that the tests set and read.
    void AddMarkedButton() {
        StartScene(
            [this](platform::Node& root) {
                platform::Node& button = root.CreateChild("Shop");
                platform::Node& markNode = button.CreateChild("Mark");
                markNode.localScale = {0.0f, 0.0f};
                auto* anim = &static_cast<platform::Animation&>(
                    markNode.AddComponent(platform::TypeRegistry::Instance().Create("Animation")));
                anim->clips = {"Animations/UI/MarkGrow", "Animations/UI/MarkShrink"};
                mark = &static_cast<velmora::Mark&>(
                    markNode.AddComponent(platform::TypeRegistry::Instance().Create("Mark")));
                node = &markNode;
            },
            "Marks");
    }
    // Both pointers are null until AddMarkedButton has run, and they refer to objects the scene
    // owns.
    platform::Node* node = nullptr;
    velmora::Mark* mark = nullptr;
};

TEST_F(Mark, APendingMarkGrowsAndItsButtonClearsItOnce) {
    prefs.SetInt("ShopMark", 1);
    AddMarkedButton();
    Run(0.5f);
    EXPECT_FLOAT_EQ(node->localScale.x, 1.0f);

    mark->DisableMark();
    EXPECT_EQ(prefs.GetInt("ShopMark"), 0);
    Run(0.5f);
    EXPECT_FLOAT_EQ(node->localScale.x, 0.0f);

    mark->OpenMark(); // shown again by hand (the exit dialog, the social links) ...
    Run(0.5f);
    mark->DisableMark(); // ... the key is 0, so the button leaves it alone
    Run(0.5f);
    EXPECT_FLOAT_EQ(node->localScale.x, 1.0f);
    mark->CloseMark();
    Run(0.5f);
    EXPECT_FLOAT_EQ(node->localScale.x, 0.0f);
    EXPECT_EQ(prefs.GetInt("ShopMark"), 0);
}

TEST_F(Mark, AMarkThatIsNotPendingStaysHiddenAndOpenOrCloseLeaveTheKey) {
    AddMarkedButton();
    Run(0.5f);
    EXPECT_FLOAT_EQ(node->localScale.x, 0.0f);
    mark->OpenMark();
    Run(0.5f);
    EXPECT_FLOAT_EQ(node->localScale.x, 1.0f);
    // HasKey is stricter than reading 0: opening must not even create the key.
    EXPECT_FALSE(prefs.HasKey("ShopMark"));
}

} // namespace
} // namespace velmora::test
