/*
 * Builds a small scene in code with a social links panel and an exit dialog holding a star rating,
 * then checks what each press opens, saves and pays. Tests put the stored keys and settings in
 * place before LoadPanels, because the marks and the dialog take their state from them. A press
 * that earns coins leaves a reward pending, and Collect() has to run before the balance shows it.
 * Panels and marks are judged by their scale, so time must run between an action and a check on
 * what is open.
 */
#include "progression/ExitMenu.h"
#include "progression/RateStars.h"
#include "progression/Social.h"

#include "menus/Mark.h"
#include "menus/Notice.h"
#include "tests/progression/GiftsFixture.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace velmora::test {
namespace {

class SocialAndRatingTest : public GiftsFixture {
  protected:
    void SetUp() override {
        GiftsFixture::SetUp();
        Settings& s = data->settings;
        s.getSocialReward = true;
        s.socialRewardAmount = 50;
        s.facebookLink = "https://example.com/f";
        s.twitterLink = "https://example.com/t";
        s.instagramLink = "https://example.com/i";
        s.rateActive = true;
        // The threshold counts stars, not star indexes: with 4, pressing "Star 3" is just enough.
        s.minStars = 4;
        s.productName = "com.velmora.game";
        s.getRateReward = true;
        s.rateRewardAmount = 100;
    }
    // A mark as the scene has it: closed (scale 0), its amount the first child of its first child.
    static platform::Node& AddMark(platform::Node& parent, const std::string& name) {
        platform::Node& mark = parent.CreateChild(name);
        mark.localScale = {0.0f, 0.0f};
        mark.Add<platform::Animation>().clips = {"Animations/UI/MarkGrow", "Animations/UI/MarkShrink"};
        mark.Add<Mark>();
        // MarkAmount finds this text by the path "Badge/Amount", so both names and the nesting
        // must stay as they are.
        mark.CreateChild("Badge").CreateChild("Amount").Add<platform::Text>();
        return mark;
    }
    // The panel starts at scale 0, so Open() reports it closed until its grow animation has run.
    static MenuState& AddPanel(platform::Node& parent, const std::string& name) {
        platform::Node& panel = parent.CreateChild(name);
        panel.localScale = {0.0f, 0.0f};
        panel.Add<platform::Animation>().clips = {"Animations/UI/MenuGrow", "Animations/UI/MenuShrink"};
        return panel.Add<MenuState>();
    }
    // `unset`: a panel of the exit dialog the scene leaves unset ("rateMenu" or "exitMenu").
    void LoadPanels(const std::string& unset = "") {
        LoadWith([&unset](platform::Node& root) {
            platform::Node& social = root.CreateChild("Social");
            auto& s = social.Add<Social>();
            s.facebookMark = &AddMark(social, "Facebook Mark");
            s.twitterMark = &AddMark(social, "Twitter Mark");
            s.instagramMark = &AddMark(social, "Instagram Mark");
            platform::Node& body = social.CreateChild("Body");
            // This is the resting text. The notice on the same node replaces it for a while, and a
            // test checks that it comes back.
            body.Add<platform::Text>().text = "Follow Velmora";
            s.notice = &body.Add<Notice>();
            platform::Node& exit = root.CreateChild("Exit");
            auto& e = exit.Add<ExitMenu>();
            e.rateMenu = &AddPanel(exit, "Rate");
            e.exitMenu = &AddPanel(exit, "Quit");
            e.mark = &AddMark(exit, "Rate Mark");
            // Only the field is cleared. The panel's node stays in the scene, so the stars can
            // still be put under "Rate" and Open() can still look up both paths.
            if (unset == "rateMenu") {
                e.rateMenu = nullptr;
            } else if (unset == "exitMenu") {
                e.exitMenu = nullptr;
            }
            platform::Node& stars = exit.Find("Rate")->CreateChild("Stars");
            // The names carry indexes 0 to 4, and pressing index i gives a rating of i + 1 stars.
            for (int i = 0; i < 5; ++i) {
                platform::Node& star = stars.CreateChild("Star " + std::to_string(i));
                star.Add<platform::Image>();
                auto& r = star.Add<RateStars>();
                r.star = "Empty.svg";
                r.starFill = "Full.svg";
            }
        });
        // Gives marks that open on load the time to grow past the scale that Open() asks for.
        Run(0.5f);
    }
    Social& SocialPanel() { return *engine->Root().Child("Social")->Get<Social>(); }
    ExitMenu& Exit() { return *engine->Root().Child("Exit")->Get<ExitMenu>(); }
    // A panel in the middle of its animation counts as open or closed by which side of half scale
    // it is on, hence the Run(0.5f) before most checks.
    bool Open(const std::string& path) { return engine->Root().Find(path)->localScale.x > 0.5f; }
    std::string MarkAmount(const std::string& path) {
        return engine->Root().Find(path + "/Badge/Amount")->Get<platform::Text>()->text;
    }
    // Gives one character per star from left to right, so a rating of two reads "**...".
    std::string StarsShown() {
        std::string shown;
        for (int i = 0; i < 5; ++i) {
            const auto* image =
                engine->Root().Find("Exit/Rate/Stars/Star " + std::to_string(i))->Get<platform::Image>();
            shown += image->sprite == "Full.svg" ? '*' : '.';
        }
        return shown;
    }
};

TEST_F(SocialAndRatingTest, EachLinkOpensEveryTimeAndPaysOnce) {
    prefs.SetInt("TwitterReward", 1);
    LoadPanels();
    EXPECT_TRUE(Open("Social/Facebook Mark"));
    EXPECT_FALSE(Open("Social/Twitter Mark"));
    EXPECT_TRUE(Open("Social/Instagram Mark"));
    EXPECT_EQ(MarkAmount("Social/Facebook Mark"), "50");

    SocialPanel().OpenFacebook();
    SocialPanel().OpenFacebook(); // twice, before the pop-up is collected
    Collect();
    SocialPanel().OpenTwitter(); // paid at an earlier launch
    Run(0.5f);
    // One Facebook reward of 50: the second press added nothing, and Twitter's saved key kept its
    // link from paying.
    EXPECT_EQ(Balance(), 50);
    EXPECT_FALSE(Open("Social/Facebook Mark"));
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://example.com/f", "https://example.com/f",
                                                       "https://example.com/t"}));
    SocialPanel().OpenInstagram();
    Collect();
    EXPECT_EQ(Balance(), 100);
    LoadPanels(); // the marks follow the store
    EXPECT_FALSE(Open("Social/Facebook Mark"));
    EXPECT_FALSE(Open("Social/Instagram Mark"));

    // Rewards off: no marks, no coins, the links still open.
    prefs.DeleteAll();
    // The store has just been emptied, so the setting alone keeps the marks closed here, not a
    // reward key saved earlier.
    data->settings.getSocialReward = false;
    LoadPanels();
    EXPECT_FALSE(Open("Social/Facebook Mark"));
    SocialPanel().OpenFacebook();
    Collect();
    EXPECT_EQ(Balance(), 0);
    EXPECT_EQ(opener.opened.back(), "https://example.com/f");
}

// A link that nothing could open pays nothing and says so; the reward waits for a try that opens it. A
// good rating whose store page could not open pays nothing either.
TEST_F(SocialAndRatingTest, APageThatCannotOpenPaysNothingAndSaysSo) {
    LoadPanels();
    opener.works = false;
    SocialPanel().OpenFacebook();
    // Collecting with no reward pending must leave the balance as it is.
    Collect();
    Run(0.5f);
    EXPECT_EQ(Balance(), 0);
    EXPECT_FALSE(prefs.HasKey("FacebookReward"));
    EXPECT_TRUE(Open("Social/Facebook Mark"));
    EXPECT_EQ(engine->Root().Find("Social/Body")->Get<platform::Text>()->text,
              "The page could not open. Try again later");
    Run(3.0f);
    EXPECT_EQ(engine->Root().Find("Social/Body")->Get<platform::Text>()->text, "Follow Velmora");

    opener.works = true;
    // The scene is not loaded again, so this shows that the failed try did not use up the reward.
    SocialPanel().OpenFacebook();
    Collect();
    EXPECT_EQ(Balance(), 50);

    opener.works = false;
    Exit().OpenMenu();
    Run(0.5f);
    // Five stars is above the threshold of 4, so only the failed opening can hold back the
    // payment.
    engine->Root().Find("Exit/Rate/Stars/Star 4")->Get<RateStars>()->Pressed();
    Exit().RateGame();
    Collect();
    EXPECT_EQ(Balance(), 50);
    // A low rating does save this key. Leaving it unset after a failed opening keeps the rating
    // from counting as given.
    EXPECT_FALSE(prefs.HasKey("RateGame"));
}

TEST_F(SocialAndRatingTest, ARatingIsAskedOnceAndOnlyAGoodOneOpensTheStoreAndPays) {
    struct Case {
        int minStars;
        int pressed; // star index pressed before submitting, -1: the preselected five
        bool store;
    };
    // The store opens when pressed + 1 reaches minStars. Index 2 is three stars and falls short of
    // 4, index 3 just meets it, and -1 leaves five. A threshold of 0 accepts a single star, while
    // 6 is out of reach even with all five.
    const Case cases[] = {{4, 2, false}, {4, 3, true}, {4, -1, true},
                          {1, 0, true},  {0, 0, true}, {6, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("minStars " + std::to_string(c.minStars) + " pressed " + std::to_string(c.pressed));
        // Each case ends with "RateGame" saved as 1, which would send the next case straight to
        // the plain exit dialog.
        prefs.DeleteAll();
        opener.opened.clear();
        data->settings.minStars = c.minStars;
        LoadPanels();
        Exit().OpenMenu();
        Run(0.5f);
        EXPECT_TRUE(Open("Exit/Rate"));
        EXPECT_TRUE(Open("Exit/Rate Mark"));
        EXPECT_EQ(MarkAmount("Exit/Rate Mark"), "100");
        EXPECT_EQ(StarsShown(), "*****");
        if (c.pressed >= 0) {
            engine->Root()
                .Find("Exit/Rate/Stars/Star " + std::to_string(c.pressed))
                ->Get<RateStars>()
                ->Pressed();
        }
        Exit().RateGame();
        Exit().RateGame(); // pressed again while the dialog closes
        Collect();
        Run(0.5f);
        EXPECT_FALSE(Open("Exit/Rate"));
        // Saved for a low rating as well as a good one, so the player is not asked twice.
        EXPECT_EQ(prefs.GetInt("RateGame"), 1);
        EXPECT_EQ(Balance(), c.store ? 100 : 0);
        EXPECT_EQ(opener.opened.size(), c.store ? 1u : 0u);
        // A low rating moves on to the plain exit dialog, while a good one leaves it closed behind
        // the store page.
        EXPECT_EQ(Open("Exit/Quit"), !c.store);
        // From now on the back key leads to the plain exit dialog.
        Exit().OpenMenu();
        Run(0.5f);
        EXPECT_FALSE(Open("Exit/Rate"));
        EXPECT_TRUE(Open("Exit/Quit"));
    }
    // The first form is a web address any browser can open; the second uses the scheme that the
    // store app on Android handles.
    EXPECT_EQ(ExitMenu::StoreAddress("com.velmora.game"),
              "https://play.google.com/store/apps/details?id=com.velmora.game");
    EXPECT_EQ(ExitMenu::StoreDeepLink("com.velmora.game"), "market://details?id=com.velmora.game");
}

TEST_F(SocialAndRatingTest, StarsFollowTheRatingAndNotNowAsksAgainNextTime) {
    LoadPanels();
    Exit().OpenMenu();
    Tick();
    engine->Root().Find("Exit/Rate/Stars/Star 1")->Get<RateStars>()->Pressed();
    Tick();
    EXPECT_EQ(StarsShown(), "**...");
    Exit().NotNow();
    Exit().RateGame(); // a late submit after leaving pays nothing
    Run(0.5f);
    EXPECT_TRUE(Open("Exit/Quit"));
    EXPECT_FALSE(Open("Exit/Rate"));
    EXPECT_EQ(prefs.GetInt("RateGame"), 0);
    // Looks at the pending reward itself, since this test never collects and the balance would not
    // show it.
    EXPECT_EQ(Rewards::reward, 0);
    // The two stars pressed before must not carry over into the new dialog.
    Exit().OpenMenu(); // asked again, five stars preselected
    Tick();
    EXPECT_EQ(StarsShown(), "*****");
    Run(0.5f);
    EXPECT_TRUE(Open("Exit/Rate"));

    data->settings.rateActive = false;
    // Without a saved rating, only the switched-off setting can lead to the plain dialog.
    prefs.DeleteAll();
    LoadPanels();
    Exit().OpenMenu();
    Run(0.5f);
    EXPECT_FALSE(Open("Exit/Rate"));
    EXPECT_TRUE(Open("Exit/Quit"));
}

// An exit dialog missing a panel says which and stays off: the back key's call opens nothing and its
// controls do nothing.
TEST_F(SocialAndRatingTest, AnExitDialogMissingAPanelLogsItAndOpensNothing) {
    for (const std::string unset : {"rateMenu", "exitMenu"}) {
        SCOPED_TRACE(unset);
        // Lines from the previous pass would otherwise break the check for exactly one error.
        log.lines.clear();
        LoadPanels(unset);
        EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "ExitMenu on Exit is switched off: its field " +
                                                                unset + " names no MenuState"));
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 1u);
        EXPECT_FALSE(Exit().IsEnabled());
        // These calls reach the component directly even though it is disabled, so it has to ignore
        // them itself.
        Exit().OpenMenu();
        Exit().RateGame();
        Exit().NotNow();
        Exit().Quit();
        // Twice the wait that the other tests give a panel to open, so a late opening would show
        // too.
        Run(1.0f);
        EXPECT_FALSE(Open("Exit/Rate"));
        EXPECT_FALSE(Open("Exit/Quit"));
    }
}

} // namespace
} // namespace velmora::test
