#include "config/SavedData.h"
#include "menus/DisplayCar.h"
#include "menus/MainMenu.h"
#include "menus/MenuState.h"
#include "menus/Notice.h"
#include "menus/Shake.h"
#include "progression/ChallengesMenu.h"
#include "progression/ExitMenu.h"
#include "progression/Wallet.h"
#include "run/PlayerController.h"
#include "tests/platform/services/TempFolder.h"
#include "tests/progression/ProgressionFixture.h"

#include "platform/animation/Animation.h"
#include "platform/scene/Resources.h"
#include "platform/services/MemoryPreferenceStore.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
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
            buy.Add<Shake>();
            Node& missing = menuNode.CreateChild("Missing");
            missing.Add<platform::Text>();
            Node& marked = menuNode.CreateChild("Achievements").CreateChild("Mark");
            marked.Add<platform::Animation>().clips = {"Animations/MarkGrow"};
            auto& menu = menuNode.Add<MainMenu>();
            menu.missing = &missing.Add<Notice>();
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

// A refused purchase shakes the buy control and says how many coins would make the balance larger than the
// price.
TEST_F(GarageTest, BuyingNeedsMoreCoinsThanThePriceAndThenSelectsTheVehicleForGood) {
    struct Case {
        int balance;
        bool bought;
        std::string missing;
    };
    for (const Case& c : {Case{0, false, "51 coins missing"}, Case{49, false, "2 coins missing"},
                          Case{50, false, "1 coin missing"}, Case{51, true, ""}}) {
        SCOPED_TRACE(c.balance);
        prefs.DeleteAll();
        prefs.SetInt("Wallet", c.balance);
        Load();
        Menu().NextCar();
        DriveIn();
        Menu().Buy();
        EXPECT_EQ(At("Main Menu/Buy").Get<Shake>()->Shaking(), !c.bought);
        Tick();
        EXPECT_EQ(At("Main Menu/Missing").Get<platform::Text>()->text, c.missing);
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

// A store that cannot keep this session's progress says so on the main menu.
TEST_F(GarageTest, TheMenuSaysWhenProgressWillNotBeSaved) {
    class UnsavedStore : public platform::MemoryPreferenceStore {
      public:
        bool KeepsProgress() const override { return false; }
    } unsaved;
    for (platform::PreferenceStore* store :
         std::initializer_list<platform::PreferenceStore*>{&prefs, &unsaved}) {
        engine->services.prefs = store;
        LoadParts([](Node& root) {
            Node& menuNode = root.CreateChild("Main Menu");
            menuNode.CreateChild("Not Saved").SetActive(false);
            menuNode.Add<MainMenu>();
        });
        EXPECT_EQ(At("Main Menu/Not Saved").ActiveSelf(), store == &unsaved);
    }
    engine->services.prefs = &prefs;
}

// Forwards to another store; its write number `killAt` (counted from 1) kills the process before it
// reaches the store, as a player's phone ending the game there would.
class KillingStore : public platform::PreferenceStore {
  public:
    KillingStore(platform::PreferenceStore& inner, int killAt) : inner(inner), killAt(killAt) {}

    int GetInt(const std::string& key) override { return inner.GetInt(key); }
    float GetFloat(const std::string& key) override { return inner.GetFloat(key); }
    std::string GetString(const std::string& key) override { return inner.GetString(key); }
    void SetInt(const std::string& key, int value) override {
        Write([&] { inner.SetInt(key, value); });
    }
    void SetFloat(const std::string& key, float value) override {
        Write([&] { inner.SetFloat(key, value); });
    }
    void SetString(const std::string& key, const std::string& value) override {
        Write([&] { inner.SetString(key, value); });
    }
    void SetAll(const platform::PreferenceValues& values) override {
        Write([&] { inner.SetAll(values); });
    }
    bool HasKey(const std::string& key) override { return inner.HasKey(key); }
    void DeleteAll() override {
        Write([&] { inner.DeleteAll(); });
    }
    std::vector<platform::PreferenceEntry> All() override { return inner.All(); }

    int writes = 0;

  private:
    void Write(const std::function<void()>& write) {
        if (++writes == killAt) {
            raise(SIGKILL);
        }
        write();
    }

    platform::PreferenceStore& inner;
    int killAt;
};

// Plays `flow` in a child process on a store file that holds 100 coins, killed at each of its writes in
// turn, and returns the kill points after which the file holds the purchase of "Cheap" (50 coins) in
// part: the vehicle without its charge, the charge without the vehicle, or a selection of a vehicle not
// owned.
class PurchaseKillTest : public GarageTest {
  protected:
    std::vector<int> PartPurchases(const std::function<void()>& flow, int& killPoints) {
        platform::test::TempFolder folder;
        const auto path = folder / "prefs.sqlite";
        std::vector<int> broken;
        killPoints = 0;
        // The last round is killed nowhere: it counts the writes and must end with the purchase whole.
        for (int killAt = 1;; ++killAt) {
            for (const char* suffix : {"", "-wal", "-shm"}) {
                std::filesystem::remove(path.string() + suffix);
            }
            {
                platform::SqlitePreferenceStore store(path, log);
                store.SetInt("Wallet", 100);
            }
            int counted[2];
            EXPECT_EQ(pipe(counted), 0);
            const pid_t child = fork(); // no store is open in this process while it forks
            if (child == 0) {
                close(counted[0]);
                platform::SqlitePreferenceStore store(path, log);
                KillingStore killing(store, killAt);
                engine->services.prefs = &killing;
                flow();
                const int writes = killing.writes;
                _exit(write(counted[1], &writes, sizeof writes) == sizeof writes ? 0 : 3);
            }
            close(counted[1]);
            int writes = 0;
            const bool finished = read(counted[0], &writes, sizeof writes) == sizeof writes;
            close(counted[0]);
            int status = 0;
            EXPECT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(finished ? WIFEXITED(status) && WEXITSTATUS(status) == 0
                                 : WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "kill point " << killAt << ": status " << status;
            platform::SqlitePreferenceStore store(path, log);
            const int bought = store.GetInt("PlayerVehicle1Purchased");
            const int wallet = store.GetInt("Wallet");
            const int selected = store.GetInt("SelectedVehicle");
            const bool whole = bought == 1 && wallet == 50 && selected == 1;
            const bool none = bought == 0 && wallet == 100 && selected == 0;
            if (!whole && !none) {
                broken.push_back(killAt);
            }
            if (finished) {
                EXPECT_TRUE(whole) << "the purchase did not complete";
                killPoints = writes;
                return broken;
            }
            if (killAt > 1000) {
                ADD_FAILURE() << "the flow never ends";
                return broken;
            }
        }
    }
    // The player steps onto "Cheap" and buys it.
    void ToCheap() {
        Load();
        Menu().NextCar();
        DriveIn();
    }
};

TEST_F(PurchaseKillTest, AKillAtAnyWriteOfAPurchaseKeepsItWholeOrNotAtAll) {
    int killPoints = 0;
    EXPECT_EQ(PartPurchases(
                  [this] {
                      ToCheap();
                      Menu().Buy();
                      Tick();
                  },
                  killPoints),
              std::vector<int>{});
    EXPECT_GE(killPoints, 2); // the visit writes the selection, the purchase its own
    std::cout << "purchase kill test: killed at each of " << killPoints << " writes, never a part purchase\n";

    // The same check finds a purchase written in several writes, as it once was.
    int splitPoints = 0;
    EXPECT_NE(PartPurchases(
                  [this] {
                      ToCheap();
                      SavedData::SetInt(SavedData::VehiclePurchasedKey(1), 1);
                      SavedData::SetInt(SavedData::kSelectedVehicle, 1);
                      Wallet::RemoveCoins(50);
                  },
                  splitPoints),
              std::vector<int>{});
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
