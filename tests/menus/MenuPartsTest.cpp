// The menus' components each missing one part of their scene: one error line naming it, the component
// off, its controls doing nothing, and the rest of the scene (a marked button beside it) going on.

#include "menus/Mark.h"
#include "menus/MenuState.h"
#include "menus/SettingsMenu.h"
#include "menus/StartMenu.h"
#include "menus/Tutorial.h"
#include "menus/TutorialRoad.h"
#include "progression/ListPager.h"
#include "progression/Rewards.h"
#include "progression/Social.h"
#include "tests/fixtures/GameFixture.h"

#include "platform/animation/Animation.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

// Builders shared by the cases below, so that a case leaves out one part and has the others in
// place.
class MenuPartsTest : public GameFixture {
  protected:
    // The mark starts at scale 0, so a later scale of 1 can only come from its growing. Passing
    // false for animated leaves out the Animation, which is the broken form; the other callers get
    // a complete mark.
    static platform::Node& AddMark(platform::Node& parent, const std::string& name, bool animated = true) {
        platform::Node& mark = parent.CreateChild(name);
        mark.localScale = {0.0f, 0.0f};
        if (animated) {
            mark.Add<platform::Animation>().clips = {"Animations/UI/MarkGrow", "Animations/UI/MarkShrink"};
        }
        mark.Add<Mark>();
        mark.CreateChild("Badge").CreateChild("Amount").Add<platform::Text>();
        return mark;
    }
    // Gives the node the open and close clips and then the MenuState, which is returned for
    // callers that need it.
    static MenuState& AddPanel(platform::Node& node) {
        node.Add<platform::Animation>().clips = {"Animations/UI/MenuGrow", "Animations/UI/MenuShrink"};
        return node.Add<MenuState>();
    }
};

// One broken component: how to build it, the error it must log and what to try on it afterwards.
// The functions are stored and run later, once per case, after the relaunch.
struct Case {
    std::string name;
    // Builds the broken component into the scene and returns it.
    std::function<platform::Component&(platform::Node& root)> build;
    // Compared whole, without its newline. An unset field reads "its field x names no ...", while
    // a component absent from a node reads "no X on" and the node's path, so the two kinds of
    // mistake can be told apart.
    std::string line;
    // Calls the component's controls and checks they did nothing.
    std::function<void(platform::Component&)> poke;
};

// Each case runs through the same steps: relaunch, settings and keys, scene start, error check,
// poke, then a look at the witness. The nine cases written out here are joined by three more for
// the pager.
TEST_F(MenuPartsTest, AComponentMissingAPartLogsItStaysOffAndTheSceneGoesOn) {
    const std::vector<Case> cases = {
        {"a mark without its animation",
         [](platform::Node& root) -> platform::Component& {
             return *AddMark(root.CreateChild("Garage"), "Mark", false).Get<Mark>();
         },
         "Mark on Garage/Mark is switched off: no Animation on Garage/Mark",
         [this](platform::Component& c) {
             // All three calls are made on a mark that is off. DisableMark is the one that would
             // set the key to 0 if it still worked.
             auto& mark = static_cast<Mark&>(c);
             mark.OpenMark();
             mark.CloseMark();
             mark.DisableMark();
             EXPECT_EQ(prefs.GetInt("GarageMark"), 1); // still pending
         }},
        {"a social panel with a link's mark unset",
         [](platform::Node& root) -> platform::Component& {
             platform::Node& panel = root.CreateChild("Social");
             auto& social = panel.Add<Social>();
             // twitterMark is left unset, while the other two links have complete marks, so the
             // error can only be about that field.
             social.facebookMark = &AddMark(panel, "Facebook Mark");
             social.instagramMark = &AddMark(panel, "Instagram Mark");
             return social;
         },
         "Social on Social is switched off: its field twitterMark names no node",
         [this](platform::Component& c) {
             // The loop switches the social reward on with an amount of 50, so a reward still at 0
             // comes from the panel being off and not from the settings. The links that do have
             // marks must do nothing either, and no FacebookReward key may appear.
             auto& social = static_cast<Social&>(c);
             social.OpenFacebook();
             social.OpenTwitter();
             social.GetReward(2);
             Tick();
             EXPECT_EQ(Rewards::reward, 0);
             EXPECT_FALSE(prefs.HasKey("FacebookReward"));
         }},
        {"a social panel whose mark has no Mark",
         [](platform::Node& root) -> platform::Component& {
             platform::Node& panel = root.CreateChild("Social");
             auto& social = panel.Add<Social>();
             // Here the field does name a node, but the node has no Mark on it, so the error gives
             // the node's path and not the field.
             social.facebookMark = &panel.CreateChild("Facebook Mark");
             social.twitterMark = &AddMark(panel, "Twitter Mark");
             social.instagramMark = &AddMark(panel, "Instagram Mark");
             return social;
         },
         "Social on Social is switched off: no Mark on Social/Facebook Mark",
         [this](platform::Component& c) {
             static_cast<Social&>(c).OpenFacebook();
             Tick();
             EXPECT_EQ(Rewards::reward, 0);
         }},
        {"a tutorial without its circle's animation",
         [](platform::Node& root) -> platform::Component& {
             platform::Node& node = root.CreateChild("Tutorial");
             // The tutorial's own Animation is present and only the field for the circle's is
             // unset; the next case turns this round.
             node.Add<platform::Animation>().clips = {"Animations/Tutorial/CircleGrow"};
             return node.Add<Tutorial>();
         },
         "Tutorial on Tutorial is switched off: its field anim names no Animation",
         [this](platform::Component& c) {
             // Next and Change are both tried. The step staying at 0 shows that the tutorial did
             // not advance, and the scene name shows that it did not load another scene.
             auto& tutorial = static_cast<Tutorial&>(c);
             tutorial.Next();
             tutorial.Change();
             Tick();
             EXPECT_EQ(tutorial.Step(), 0);
             EXPECT_EQ(engine->ActiveSceneName(), "Velmora");
         }},
        {"a tutorial without its own animation",
         [](platform::Node& root) -> platform::Component& {
             platform::Node& node = root.CreateChild("Tutorial");
             auto& tutorial = node.Add<Tutorial>();
             // The circle's Animation is set through the field, but the tutorial's own node has
             // none.
             tutorial.anim = &node.CreateChild("Circle").Add<platform::Animation>();
             return tutorial;
         },
         "Tutorial on Tutorial is switched off: no Animation on Tutorial",
         [](platform::Component& c) {
             auto& tutorial = static_cast<Tutorial&>(c);
             tutorial.Change();
             EXPECT_EQ(tutorial.Step(), 0);
         }},
        {"a tutorial circle without its tutorial",
         [](platform::Node& root) -> platform::Component& {
             return root.CreateChild("Circle").Add<TutorialCircle>();
         },
         "TutorialCircle on Circle is switched off: its field tutorial names no Tutorial",
         [](platform::Component& c) { static_cast<TutorialCircle&>(c).Change(); }},
        {"a tutorial road without its traffic",
         [](platform::Node& root) -> platform::Component& {
             return root.CreateChild("Road").Add<TutorialRoad>();
         },
         "TutorialRoad on Road is switched off: its field traffic names no node",
         [this](platform::Component&) {
             // A full second gives the road time to add traffic if it were running. No children on
             // its node means nothing was made.
             Run(1.0f);
             EXPECT_EQ(Find("Road")->ChildCount(), 0u);
         }},
        {"a start screen without its name field",
         [](platform::Node& root) -> platform::Component& {
             platform::Node& start = root.CreateChild("Start");
             // The panel is complete and starts closed at scale 0, so it could open; only the name
             // field is unset.
             start.localScale = {0.0f, 0.0f};
             AddPanel(start);
             return start.Add<StartMenu>();
         },
         "StartMenu on Start is switched off: its field usernameUI names no InputField",
         [this](platform::Component& c) {
             // Half a second is enough for the panel to grow if it had been opened. Saving must
             // then neither store a name nor leave the scene.
             Run(0.5f);
             EXPECT_FLOAT_EQ(Find("Start")->localScale.x, 0.0f); // no name entry waits
             static_cast<StartMenu&>(c).SaveUsername();
             EXPECT_FALSE(prefs.HasKey("Username"));
             EXPECT_EQ(engine->ActiveSceneName(), "Velmora");
         }},
        {"a start screen without its name entry",
         [](platform::Node& root) -> platform::Component& {
             platform::Node& start = root.CreateChild("Start");
             auto& menu = start.Add<StartMenu>();
             // The name field is set this time, and what is left out is the MenuState on the same
             // node.
             menu.usernameUI = &start.CreateChild("Name").Add<platform::InputField>();
             return menu;
         },
         "StartMenu on Start is switched off: no MenuState on Start",
         [this](platform::Component& c) {
             static_cast<StartMenu&>(c).SaveUsername();
             EXPECT_FALSE(prefs.HasKey("Username"));
         }},
    };
    // The pager needs three nodes, so one case is made for each, with that field null and the
    // other two set.
    const std::vector<std::string> pagerFields = {"list", "previous", "next"};
    std::vector<Case> all = cases;
    for (const std::string& unset : pagerFields) {
        // The lambda captures the field name by value, so the stored function has its own copy and
        // does not depend on the loop.
        all.push_back({"a pager with " + unset + " unset",
                       [unset](platform::Node& root) -> platform::Component& {
                           platform::Node& node = root.CreateChild("Pager");
                           auto& pager = node.Add<ListPager>();
                           pager.list = unset == "list" ? nullptr : &node.CreateChild("List");
                           pager.previous = unset == "previous" ? nullptr : &node.CreateChild("Previous");
                           pager.next = unset == "next" ? nullptr : &node.CreateChild("Next");
                           if (pager.list != nullptr) {
                               // Five items at two per page would make three pages (2, 2 and 1).
                               // The poke expects one page and page 0, so a pager that still
                               // counted or turned pages would be noticed. With the list itself
                               // unset there are no items to add.
                               for (int i = 0; i < 5; ++i) {
                                   pager.list->CreateChild("Item");
                               }
                           }
                           pager.rowsPerPage = 2;
                           return pager;
                       },
                       "ListPager on Pager is switched off: its field " + unset + " names no node",
                       [](platform::Component& c) {
                           auto& pager = static_cast<ListPager&>(c);
                           pager.Refresh();
                           pager.NextPage();
                           pager.PreviousPage();
                           EXPECT_EQ(pager.Page(), 0);
                           EXPECT_EQ(pager.PageCount(), 1);
                       }});
    }
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        // A relaunch keeps the cases apart. The settings and keys must be in place before
        // StartScene, because components read them as they start.
        Relaunch();
        Settings& s = Configure().settings;
        s.getSocialReward = true;
        s.socialRewardAmount = 50;
        // Both marks are pending: Garage is the broken one in the first case, and Shop is the
        // witness used in all cases.
        prefs.SetInt("GarageMark", 1);
        prefs.SetInt("ShopMark", 1);
        platform::Component* broken = nullptr;
        platform::Node* witness = nullptr;
        // The scene owns both objects; the pointers are filled in while it is built and used only
        // until the next relaunch.
        StartScene([&](platform::Node& root) {
            broken = &c.build(root);
            witness = &AddMark(root.CreateChild("Shop"), "Mark");
        });
        // Equality, not a search, so a second error from the component or from anything else in
        // the scene fails the case too.
        EXPECT_EQ(ErrorLines(), c.line + "\n");
        EXPECT_FALSE(broken->IsEnabled());
        c.poke(*broken);
        Run(0.5f);
        EXPECT_FLOAT_EQ(witness->localScale.x, 1.0f); // the marked button beside it still shows its mark
        // The same text again: neither the calls on the disabled component nor the frames since
        // then may log more.
        EXPECT_EQ(ErrorLines(), c.line + "\n");
    }
}

// A settings screen missing a slider says which and stays off, and its sliders change nothing; its first
// activation still writes the volume defaults of a fresh store and reads the vibration flag, since those
// hold for the whole game.
TEST_F(MenuPartsTest, ASettingsScreenMissingASliderStillAppliesTheStoredSettings) {
    // The loop variable is a std::string and not a char pointer, so that == compares the text and
    // + can build the expected message.
    for (const std::string unset : {"musicSlider", "soundSlider"}) {
        SCOPED_TRACE(unset);
        Relaunch();
        General& general = Configure().general;
        // Music and sounds are on, so the volume defaults are expected to be 1. The vibration flag
        // is stored as 1 so that reading it can be seen in isVibration below.
        general.musicActive = true;
        general.soundsActive = true;
        prefs.SetInt("Vibration", 1);
        SettingsMenu* settings = nullptr;
        platform::Slider* kept = nullptr;
        StartScene([&](platform::Node& root) {
            platform::Node& node = root.CreateChild("Settings");
            settings = &node.Add<SettingsMenu>();
            // The one slider goes to the field that is not being tested: when musicSlider is unset
            // it becomes the soundSlider, and the other way round.
            kept = &node.CreateChild("Slider").Add<platform::Slider>();
            (unset == "musicSlider" ? settings->soundSlider : settings->musicSlider) = kept;
        });
        EXPECT_EQ(ErrorLines(),
                  "SettingsMenu on Settings is switched off: its field " + unset + " names no Slider\n");
        EXPECT_FALSE(settings->IsEnabled());
        // NewSettings at 1 shows that the first activation did its work even though the screen was
        // then switched off.
        EXPECT_EQ(prefs.GetInt("NewSettings"), 1);
        EXPECT_FLOAT_EQ(prefs.GetFloat("MusicVolume"), 1.0f);
        EXPECT_FLOAT_EQ(prefs.GetFloat("SoundVolume"), 1.0f);
        EXPECT_TRUE(SettingsMenu::isVibration);
        EXPECT_FLOAT_EQ(kept->Value(), 0.0f); // the slider that is there is left alone
        // 0.25 differs from both the stored 1 and the slider's 0, so a change that got through to
        // either would show. Both methods are called, including the one whose slider is present.
        settings->ChangeMusicVolume(0.25f);
        settings->ChangeSoundVolume(0.25f);
        EXPECT_FLOAT_EQ(prefs.GetFloat("MusicVolume"), 1.0f);
        EXPECT_FLOAT_EQ(prefs.GetFloat("SoundVolume"), 1.0f);
        EXPECT_FLOAT_EQ(kept->Value(), 0.0f);
    }
}

} // namespace
} // namespace velmora::test
