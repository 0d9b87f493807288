#include "menus/Mark.h"
#include "tests/menus/MenusScene.h"

#include "platform/animation/Animation.h"
#include "platform/scene/TypeRegistry.h"

#include <memory>

namespace velmora {
namespace {

using menustest::MenusScene;

// A main-menu button "Shop" with its mark, on the shipped mark clips.
struct MarkedButton {
    explicit MarkedButton(MenusScene& s) : s(s) {
        auto root = std::make_unique<platform::Node>("");
        platform::Node& button = root->CreateChild("Shop");
        platform::Node& markNode = button.CreateChild("Mark");
        markNode.localScale = {0.0f, 0.0f};
        auto* anim = &static_cast<platform::Animation&>(
            markNode.AddComponent(platform::TypeRegistry::Instance().Create("Animation")));
        anim->clips = {"Animations/UI/MarkGrow", "Animations/UI/MarkShrink"};
        mark = &static_cast<Mark&>(markNode.AddComponent(platform::TypeRegistry::Instance().Create("Mark")));
        node = &markNode;
        s.engine.StartScene(std::move(root), "Marks");
        s.Tick();
    }
    MenusScene& s;
    platform::Node* node = nullptr;
    Mark* mark = nullptr;
};

TEST(Mark, APendingMarkGrowsAndItsButtonClearsItOnce) {
    MenusScene s;
    s.prefs.SetInt("ShopMark", 1);
    MarkedButton b(s);
    s.Run(0.5f);
    EXPECT_FLOAT_EQ(b.node->localScale.x, 1.0f);

    b.mark->DisableMark();
    EXPECT_EQ(s.prefs.GetInt("ShopMark"), 0);
    s.Run(0.5f);
    EXPECT_FLOAT_EQ(b.node->localScale.x, 0.0f);

    b.mark->OpenMark(); // shown again by hand (the exit dialog, the social links) ...
    s.Run(0.5f);
    b.mark->DisableMark(); // ... the key is 0, so the button leaves it alone
    s.Run(0.5f);
    EXPECT_FLOAT_EQ(b.node->localScale.x, 1.0f);
    b.mark->CloseMark();
    s.Run(0.5f);
    EXPECT_FLOAT_EQ(b.node->localScale.x, 0.0f);
    EXPECT_EQ(s.prefs.GetInt("ShopMark"), 0);
}

TEST(Mark, AMarkThatIsNotPendingStaysHiddenAndOpenOrCloseLeaveTheKey) {
    MenusScene s;
    MarkedButton b(s);
    s.Run(0.5f);
    EXPECT_FLOAT_EQ(b.node->localScale.x, 0.0f);
    b.mark->OpenMark();
    s.Run(0.5f);
    EXPECT_FLOAT_EQ(b.node->localScale.x, 1.0f);
    EXPECT_FALSE(s.prefs.HasKey("ShopMark"));
}

} // namespace
} // namespace velmora
