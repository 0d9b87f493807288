#include "menus/DisplayCar.h"
#include "menus/MainMenu.h"
#include "menus/MenuState.h"
#include "progression/ChallengesMenu.h"
#include "progression/ExitMenu.h"
#include "progression/Wallet.h"
#include "run/PlayerController.h"
#include "tests/progression/ProgressionFixture.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

using platform::Node;

const platform::Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
const platform::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The garage of three vehicles: "Free" (no price), "Cheap" (50) and "Dear" (500), each driving in for a
// second; the main menu with its play and buy controls, the showcase and the wallet.
class GarageTest : public ProgressionFixture {
  protected:
    GarageTest() : ProgressionFixture(kFixtures / "progression/garage") {}

    // `showcaseClips`: the showcase has its animation; `unset` names a reference of the main menu the
    // scene leaves unset ("price": the buy control has no price text).
    void Load(bool showcaseClips = true, const std::string& unset = "") {
        LoadParts([showcaseClips, &unset](Node& root) {
            Node& wallet = root.CreateChild("Wallet");
            wallet.Add<platform::Text>();
            wallet.Add<Wallet>();
            Node& traffic = root.CreateChild("Traffic");
            Node& menuNode = root.CreateChild("Main Menu");
            Node& play = menuNode.CreateChild("Play");
            Node& buy = menuNode.CreateChild("Buy");
            buy.SetActive(false);
            buy.CreateChild(unset == "price" ? "Cost" : "Price").Add<platform::Text>();
            Node& marked = menuNode.CreateChild("Achievements").CreateChild("Mark");
            marked.Add<platform::Animation>().clips = {"Animations/MarkGrow"};
            auto& menu = menuNode.Add<MainMenu>();
            menu.traffic = &traffic;
            menu.play = &play;
            menu.buy = &buy;
            Node& exitNode = root.CreateChild("Exit");
            menu.exit = &exitNode.Add<ExitMenu>();
            menu.exit->rateMenu = &exitNode.CreateChild("Rate").Add<MenuState>();
            menu.exit->exitMenu = &exitNode.CreateChild("Quit").Add<MenuState>();
            if (unset == "exit") {
                menu.exit = nullptr;
            } else if (unset == "traffic") {
                menu.traffic = nullptr;
            } else if (unset == "play") {
                menu.play = nullptr;
            } else if (unset == "buy") {
                menu.buy = nullptr;
            }
            Node& showcase = root.CreateChild("Showcase");
            if (showcaseClips) {
                showcase.Add<platform::Animation>().clips = {"Animations/DisplayCarIn",
                                                             "Animations/DisplayCarOut"};
            }
            showcase.Add<DisplayCar>();
            showcase.CreateChild("Dim");
            showcase.CreateChild("Rays");
            showcase.CreateChild("Title");
        });
        DriveIn();
    }
    void DriveIn() { Tick(60); } // the drive-in clip lasts a second
    MainMenu& Menu() { return *At("Main Menu").Get<MainMenu>(); }
    // The vehicles under "Traffic" (the lanes aside), by name.
    std::vector<std::string> OnTheRoad() {
        std::vector<std::string> names;
        Node& traffic = At("Traffic");
        for (size_t i = 0; i < traffic.ChildCount(); ++i) {
            if (!traffic.Child(i)->IsRemoved()) {
                names.push_back(traffic.Child(i)->name);
            }
        }
        return names;
    }
    platform::Color BodyColour(const std::string& vehicle) {
        return engine->resources.Template("Game/Prefab/Player/" + vehicle)
            .Find("Vehicle/Body")
            ->Get<platform::Image>()
            ->color;
    }
    bool Shows(const char* control) { return At(std::string("Main Menu/") + control).ActiveSelf(); }
};

TEST_F(GarageTest, AFreeVehicleDrivesALockedOneIsASilhouetteAndSteppingOntoItKeepsTheSelection) {
    Load();
    EXPECT_EQ(OnTheRoad(), std::vector<std::string>{"Free"});
    EXPECT_TRUE(Shows("Play"));
    Menu().BeforeCar(); // the first vehicle has none before it
    DriveIn();
    EXPECT_EQ(OnTheRoad(), std::vector<std::string>{"Free"});

    Menu().NextCar();
    Menu().NextCar(); // during the drive-in: ignored
    DriveIn();
    EXPECT_EQ(OnTheRoad(), std::vector<std::string>{"Cheap"});
    EXPECT_TRUE(Shows("Buy"));
    EXPECT_FALSE(Shows("Play"));
    EXPECT_EQ(At("Main Menu/Buy/Price").Get<platform::Text>()->text, "50");
    EXPECT_EQ(BodyColour("1_Cheap"), kBlack);
    EXPECT_EQ(prefs.GetInt("SelectedVehicle"), 0);

    Menu().NextCar();
    DriveIn();
    Menu().NextCar(); // the last vehicle has none after it
    DriveIn();
    EXPECT_EQ(OnTheRoad(), std::vector<std::string>{"Dear"});
    EXPECT_EQ(prefs.GetInt("SelectedVehicle"), 0);
    Load(); // the next start shows the vehicle that was selected
    EXPECT_EQ(OnTheRoad(), std::vector<std::string>{"Free"});
}

TEST_F(GarageTest, BuyingNeedsMoreCoinsThanThePriceAndThenSelectsTheVehicleForGood) {
    struct Case {
        int balance;
        bool bought;
    };
    for (const Case& c : {Case{49, false}, Case{50, false}, Case{51, true}}) {
        SCOPED_TRACE(c.balance);
        prefs.DeleteAll();
        prefs.SetInt("Wallet", c.balance);
        Load();
        Menu().NextCar();
        DriveIn();
        Menu().Buy();
        Tick();
        EXPECT_EQ(prefs.GetInt("Wallet"), c.bought ? 1 : c.balance);
        EXPECT_EQ(prefs.HasKey("PlayerVehicle1Purchased"), c.bought);
        EXPECT_EQ(prefs.GetInt("SelectedVehicle"), c.bought ? 1 : 0);
        EXPECT_EQ(Shows("Play"), c.bought);
        EXPECT_EQ(Shows("Buy"), !c.bought);
        EXPECT_EQ(BodyColour("1_Cheap"), c.bought ? kWhite : kBlack);
        // The showcase presents the vehicle bought, in colour and without its shadow.
        Node* shown = At("Showcase").Child(size_t{2});
        EXPECT_EQ(shown->name == "Cheap", c.bought);
        if (c.bought) {
            EXPECT_FALSE(shown->Child("Square-Shadow")->ActiveSelf());
            EXPECT_EQ(shown->Find("Vehicle/Body")->Get<platform::Image>()->color, kWhite);
            DriveIn();
            EXPECT_EQ(OnTheRoad(), std::vector<std::string>{"Cheap"}); // the silhouette drove out
            Menu().Buy();                                              // bought already: nothing
            EXPECT_EQ(prefs.GetInt("Wallet"), 1);
            Load(); // the next run drives it
            EXPECT_EQ(OnTheRoad(), std::vector<std::string>{"Cheap"});
            EXPECT_EQ(PlayerController::playerController->GetNode().name, "Cheap");
        }
    }
}

TEST_F(GarageTest, BuyPaysThePriceOfTheVehicleOnShowAndNothingForAFreeOne) {
    prefs.SetInt("Wallet", 100);
    Load();
    Menu().Buy(); // the free vehicle
    EXPECT_EQ(prefs.GetInt("Wallet"), 100);
    EXPECT_FALSE(prefs.HasKey("PlayerVehicle0Purchased"));
    Menu().NextCar();
    DriveIn();
    Menu().NextCar();
    Menu().Buy(); // at once: "Cheap" (50) still drives, "Dear" (500) is on show
    Tick();
    EXPECT_EQ(prefs.GetInt("Wallet"), 100);
    EXPECT_FALSE(prefs.HasKey("PlayerVehicle1Purchased"));
    EXPECT_FALSE(prefs.HasKey("PlayerVehicle2Purchased"));
}

TEST_F(GarageTest, AStoredVehicleThatNoLongerExistsFallsBackToTheFirst) {
    prefs.SetInt("SelectedVehicle", 9);
    Load();
    EXPECT_EQ(OnTheRoad(), std::vector<std::string>{"Free"});
    EXPECT_TRUE(Shows("Play"));
    Menu().NextCar();
    DriveIn();
    EXPECT_EQ(OnTheRoad(), std::vector<std::string>{"Cheap"}); // steps on from the first
}

TEST_F(GarageTest, AChallengeStartedOnASilhouetteDrivesTheOwnedVehicle) {
    data->challenges = {{"Coins.svg", "My Money!", "Collect coins.", 10, true, 25}};
    Load();
    Node& list = At("Main Menu").CreateChild("Challenges");
    auto& challenges = list.Add<ChallengesMenu>();
    Menu().NextCar();
    DriveIn();
    Tools::challengeNumber = 0;
    challenges.StartChallenge();
    Tick();
    EXPECT_TRUE(Tools::challengeMode);
    EXPECT_EQ(OnTheRoad(), std::vector<std::string>{"Free"});
    EXPECT_TRUE(Shows("Play"));
    EXPECT_FALSE(Shows("Buy"));
    Tick();
    EXPECT_EQ(PlayerController::playerController->GetNode().name, "Free");
}

TEST_F(GarageTest, MarksAreRememberedAndTheBackKeyWaitsForOpenPanels) {
    Load();
    MainMenu::ActivateMark("Achievements");
    EXPECT_EQ(prefs.GetInt("AchievementsMark"), 1);
    EXPECT_TRUE(At("Main Menu/Achievements/Mark").Get<platform::Animation>()->IsPlaying("MarkGrow"));
    MainMenu::ActivateMark("Gifts"); // no such button here: still remembered for the next menu
    EXPECT_EQ(prefs.GetInt("GiftsMark"), 1);

    const std::string exit = "<b>(Game)</b> Exit Game(Android/WebGL/PC/Editor).";
    MainMenu::openMenu = true;
    engine->input.backKeyDown = true;
    Tick();
    EXPECT_EQ(Count(exit), 0);
    MainMenu::openMenu = false;
    engine->input.backKeyDown = true;
    Tick();
    EXPECT_EQ(Count(exit), 1);
}

// A showcase without its animation says so and stays off: a purchase still pays and selects the vehicle,
// and nothing is put on show.
TEST_F(GarageTest, AShowcaseWithoutItsAnimationLogsItAndAPurchaseStillSelects) {
    prefs.SetInt("Wallet", 60);
    Load(false);
    EXPECT_EQ(Count("DisplayCar on Showcase is switched off: no Animation on Showcase"), 1);
    EXPECT_FALSE(At("Showcase").Get<DisplayCar>()->IsEnabled());
    Menu().NextCar();
    DriveIn();
    Menu().Buy();
    Tick();
    EXPECT_EQ(prefs.GetInt("SelectedVehicle"), 1);
    EXPECT_EQ(prefs.GetInt("Wallet"), 10);
    EXPECT_FALSE(DisplayCar::IsShowing());
    EXPECT_EQ(At("Showcase").ChildCount(), 3u);
    At("Showcase").Get<DisplayCar>()->DisplayCarOut(); // its close control: nothing to close
}

// A main menu missing a part says which and stays off: no vehicle drives in and the garage's controls do
// nothing, while the rest of the scene runs on.
TEST_F(GarageTest, AMainMenuMissingAPartLogsItAndItsControlsDoNothing) {
    const std::string off = "MainMenu on Main Menu is switched off: ";
    struct Case {
        const char* unset;
        std::string error;
    };
    const Case cases[] = {
        {"exit", off + "its field exit names no ExitMenu"},
        {"traffic", off + "its field traffic names no node"},
        {"play", off + "its field play names no node"},
        {"buy", off + "its field buy names no node"},
        {"price", off + "no node Main Menu/Buy/Price for its Text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unset);
        prefs.DeleteAll();
        log.lines.clear();
        prefs.SetInt("Wallet", 600);
        Load(true, c.unset);
        EXPECT_EQ(Count(c.error), 1);
        EXPECT_FALSE(Menu().IsEnabled());
        EXPECT_TRUE(OnTheRoad().empty());
        PlayerController::finishedDriveIn = true;
        Menu().NextCar();
        Menu().BeforeCar();
        Menu().Buy();
        engine->input.backKeyDown = true;
        Tick();
        engine->input.backKeyDown = false;
        DriveIn();
        EXPECT_TRUE(OnTheRoad().empty());
        EXPECT_EQ(prefs.GetInt("Wallet"), 600);
    }
}

TEST_F(GarageTest, ASecondShowcaseRemovesItselfAndTheFirstPresentsThePurchase) {
    prefs.SetInt("Wallet", 60);
    Load();
    Node& extra = engine->Root().CreateChild("Second Showcase");
    extra.Add<DisplayCar>();
    Tick();
    EXPECT_EQ(engine->Root().Child("Second Showcase"), nullptr);
    Menu().NextCar();
    DriveIn();
    Menu().Buy();
    EXPECT_TRUE(At("Showcase").Get<platform::Animation>()->IsPlaying("DisplayCarIn"));
    At("Showcase").Get<DisplayCar>()->DisplayCarOut();
    Tick(20); // the clip's end removes the vehicle shown
    EXPECT_EQ(At("Showcase").ChildCount(), 3u);
}

TEST_F(GarageTest, TheBackKeyClosesTheShowcaseAndOpensTheExitOnlyOnceItIsGone) {
    prefs.SetInt("Wallet", 60);
    Load();
    Menu().NextCar();
    DriveIn();
    Menu().Buy();
    const std::string exit = "<b>(Game)</b> Exit Game(Android/WebGL/PC/Editor).";
    auto back = [this] {
        engine->input.backKeyDown = true;
        Tick();
        engine->input.backKeyDown = false; // down for one tick, as the backends clear it
    };
    back();
    EXPECT_EQ(Count(exit), 0);
    EXPECT_TRUE(At("Showcase").Get<platform::Animation>()->IsPlaying("DisplayCarOut"));
    Tick(5);
    back(); // again while it closes: the close goes on where it is
    EXPECT_EQ(Count(exit), 0);
    Tick(5); // the clip (0.2 s) has ended and removed the vehicle shown
    EXPECT_EQ(At("Showcase").ChildCount(), 3u);
    back();
    EXPECT_EQ(Count(exit), 1);
}

// Stored indexes name vehicles by their place in the folder, so the order must not change between
// launches: it is the order of the file names.
TEST(GarageOrder, TheShippedVehiclesComeInFileNameOrderAtEveryLaunch) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(VELMORA_RESOURCES "/Game/Prefab/Player")) {
        files.push_back(entry.path().stem().string());
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> launches[2];
    for (auto& names : launches) {
        platform::Resources resources(VELMORA_RESOURCES);
        for (Node* vehicle : resources.LoadAll("Game/Prefab/Player")) {
            names.push_back(vehicle->name);
        }
    }
    ASSERT_EQ(launches[0].size(), files.size());
    EXPECT_EQ(launches[0], launches[1]);
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_NE(files[i].find(launches[0][i]), std::string::npos) << files[i] << " / " << launches[0][i];
    }
}

} // namespace
} // namespace velmora::test
