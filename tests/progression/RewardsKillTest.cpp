// Kills a game that is paying the one-time rewards (the social links, the rating), the timed gift and the
// daily ladder, at random moments, and checks on the store it leaves that no reward was ever paid twice
// nor lost: the wallet and the pending reward (announced, not yet collected) together hold exactly the
// coins that the recorded flags, countdown and rungs account for. The next launch pays what is pending.

#include "config/Initialization.h"
#include "menus/Mark.h"
#include "menus/MenuState.h"
#include "menus/StartMenu.h"
#include "progression/DailyGift.h"
#include "progression/ExitMenu.h"
#include "progression/GiftMenu.h"
#include "progression/Rewards.h"
#include "progression/Social.h"
#include "progression/Wallet.h"
#include "run/Tools.h"
#include "tests/platform/services/TempFolder.h"
#include "tests/progression/CanvasWithScreens.h"

#include "platform/animation/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/services/MemoryLog.h"
#include "platform/services/SimulatedClock.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <iostream>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSocial = 1;
constexpr int kRate = 10;
constexpr int kGift = 25;
const std::vector<int> kLadder{100, 200, 400, 800, 1600, 3200};

std::shared_ptr<Data> Config() {
    auto data = std::make_shared<Data>();
    data->general.dailyGiftActive = true;
    data->dailyGifts = {0, false, false, kLadder}; // a gift at every start, no loop
    data->general.giftsActive = true;
    data->gifts = {kGift, 24 * 60, false, false}; // the timed gift comes back only a day later
    Settings& s = data->settings;
    s.getSocialReward = true;
    s.socialRewardAmount = kSocial;
    s.rateActive = true;
    s.minStars = 1;
    s.getRateReward = true;
    s.rateRewardAmount = kRate;
    return data;
}

// The coins the store's flags and rung account for.
int Recorded(platform::PreferenceStore& store) {
    int sum = 0;
    for (const char* key : {"FacebookReward", "TwitterReward", "InstagramReward"}) {
        sum += store.GetInt(key) == 1 ? kSocial : 0;
    }
    sum += store.GetInt("RateGame") == 1 ? kRate : 0;
    sum += store.GetFloat("GiftTimer") > 0.0f ? kGift : 0;
    const int rungs = std::min<int>(store.GetInt("DailyGiftNumber"), static_cast<int>(kLadder.size()));
    for (int i = 0; i < rungs; ++i) {
        sum += kLadder[static_cast<size_t>(i)];
    }
    return sum;
}

bool AllPaid(platform::PreferenceStore& store) {
    return Recorded(store) == 3 * kSocial + kRate + kGift + [] {
        int sum = 0;
        for (int v : kLadder) {
            sum += v;
        }
        return sum;
    }();
}

// The child: launch after launch, collects whatever is on offer, as a quick player would. Each step (an
// offer, or its collection) waits for a byte on `goFd` and is reported on `reportFd` when done, so the
// parent can let a number of steps through and kill the game somewhere inside or after the next. Never
// returns.
[[noreturn]] void PlayForever(const std::filesystem::path& path, int goFd, int reportFd) {
    platform::MemoryLog log;
    platform::SqlitePreferenceStore store(path, log);
    Initialization::data = Config();
    platform::Engine engine(platform::Engine::Options{.resources = VELMORA_RESOURCES}, log);
    platform::SimulatedClock clock(platform::DateTime(2026, 12, 24, 10, 0, 0), [&] { return engine.Time(); });
    engine.services.prefs = &store;
    engine.services.clock = &clock;
    auto report = [&] {
        const char step = 1;
        if (write(reportFd, &step, 1) != 1) {
            _exit(4);
        }
    };
    auto awaitGo = [&] {
        char go = 0;
        if (read(goFd, &go, 1) != 1) {
            _exit(5);
        }
    };
    auto panel = [](platform::Node& parent, const std::string& name) -> MenuState& {
        platform::Node& n = parent.CreateChild(name);
        n.Add<platform::Animation>().clips = {"Animations/UI/MenuGrow", "Animations/UI/MenuShrink"};
        return n.Add<MenuState>();
    };
    auto mark = [](platform::Node& parent, const std::string& name) -> platform::Node& {
        platform::Node& n = parent.CreateChild(name);
        n.Add<platform::Animation>().clips = {"Animations/UI/MarkGrow", "Animations/UI/MarkShrink"};
        n.Add<Mark>();
        return n;
    };
    for (;;) {
        auto root = std::make_unique<platform::Node>("");
        root->CreateChild("Tools").Add<Tools>();
        platform::Node& wallet = root->CreateChild("Wallet");
        wallet.Add<platform::Text>();
        wallet.Add<Wallet>();
        AddCanvasWithScreens(*root, {"Animations/Screens/ToStart"});
        platform::Node& popup = root->CreateChild("Reward");
        popup.Add<platform::Animation>().clips = {"Animations/UI/MenuGrow", "Animations/UI/MenuShrink"};
        popup.Add<MenuState>();
        popup.Add<Rewards>();
        popup.CreateChild("Window").CreateChild("Background").CreateChild("Reward").Add<platform::Text>();
        auto& daily = root->CreateChild("Start").Add<DailyGift>();
        daily.dailyGiftMenu = &panel(*root, "Daily");
        platform::Node& socialPanel = root->CreateChild("Social");
        auto& social = socialPanel.Add<Social>();
        social.facebookMark = &mark(socialPanel, "Facebook Mark");
        social.twitterMark = &mark(socialPanel, "Twitter Mark");
        social.instagramMark = &mark(socialPanel, "Instagram Mark");
        platform::Node& giftPanel = root->CreateChild("Gift");
        auto& gift = giftPanel.Add<GiftMenu>();
        gift.getReward = &giftPanel.CreateChild("Collect");
        gift.adReward = &giftPanel.CreateChild("Now");
        gift.doubleReward = &giftPanel.CreateChild("Double");
        gift.giftTimerUI = &giftPanel.CreateChild("Timer").Add<platform::Text>();
        gift.frameAnim = &giftPanel.CreateChild("Frame").Add<platform::Animation>();
        gift.frameAnim->clips = {"Animations/Gift/GiftLocked", "Animations/Gift/GiftAvailable"};
        auto& exit = root->CreateChild("Exit").Add<ExitMenu>();
        exit.rateMenu = &panel(*root, "Rate");
        exit.exitMenu = &panel(*root, "Quit");
        engine.StartScene(std::move(root), "Velmora");
        engine.Tick(0.02f);
        // Two steps each: the offer, then the collection; in between the pop-up is up and a kill finds the
        // reward announced and not collected.
        auto step = [&](const std::function<void()>& offer) {
            awaitGo();
            offer();
            report();
            awaitGo();
            popup.Get<Rewards>()->GetReward();
            report();
        };
        step([&] {
            daily.CheckDailyGift();
            daily.Reward();
        });
        step([&] { social.OpenFacebook(); });
        step([&] { social.OpenTwitter(); });
        step([&] { social.OpenInstagram(); });
        step([&] {
            exit.OpenMenu();
            exit.RateGame();
        });
        step([&] { gift.Reward(); });
        engine.Tick(0.02f);
    }
}

// Waits up to `timeout` for the child's report of one step.
bool AwaitReport(int fd, std::chrono::milliseconds timeout) {
    pollfd entry{fd, POLLIN, 0};
    char step = 0;
    return poll(&entry, 1, static_cast<int>(timeout.count())) > 0 && read(fd, &step, 1) == 1;
}

TEST(RewardsKill, AKillAtAnyMomentNeverPaysARewardTwiceNorLosesIt) {
    platform::test::TempFolder folder;
    const auto path = folder / "prefs.sqlite";
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    // A player is paid 11 rewards in all, in 22 steps; the kill comes after a random number of steps and a
    // random while.
    std::uniform_int_distribution<long> killAfterReports(1, 24);
    std::uniform_int_distribution<int> killDelayUs(0, 60);
    std::bernoulli_distribution killIdle(0.3);
    SCOPED_TRACE("seed " + std::to_string(seed));

    constexpr int rounds = 200;
    int pendingAtKill = 0;
    int players = 1;
    std::vector<double> stepTimes;
    for (int round = 0; round < rounds; ++round) {
        int goFds[2];
        int reportFds[2];
        ASSERT_EQ(pipe(goFds), 0);
        ASSERT_EQ(pipe(reportFds), 0);
        // No store is open in this process while it forks.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(goFds[1]);
            close(reportFds[0]);
            PlayForever(path, goFds[0], reportFds[1]);
        }
        close(goFds[0]);
        close(reportFds[1]);
        // Let some steps through whole, then kill the game at a random moment of the next one, or while it
        // waits (after an offer: with the pop-up up).
        const long whole = killAfterReports(random) - 1;
        const char go = 1;
        for (long i = 0; i < whole; ++i) {
            const auto started = Clock::now();
            ASSERT_EQ(write(goFds[1], &go, 1), 1);
            ASSERT_TRUE(AwaitReport(reportFds[0], std::chrono::seconds(20)))
                << "step " << i << " never ended";
            stepTimes.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count());
        }
        if (!killIdle(random)) {
            ASSERT_EQ(write(goFds[1], &go, 1), 1);
        }
        const auto killAt = Clock::now() + std::chrono::microseconds(killDelayUs(random));
        while (Clock::now() < killAt) {
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the game ended by itself: " << status;
        close(goFds[1]);
        close(reportFds[0]);

        platform::MemoryLog log;
        int recorded = 0;
        int wallet = 0;
        int pending = 0;
        bool done = false;
        {
            platform::SqlitePreferenceStore store(path, log);
            recorded = Recorded(store);
            wallet = store.GetInt("Wallet");
            pending = store.GetInt("PendingReward");
            done = AllPaid(store) && pending == 0;
        }
        ASSERT_LE(wallet + pending, recorded) << "round " << round << ": a reward was paid twice";
        ASSERT_EQ(wallet + pending, recorded) << "round " << round << ": a reward was lost";
        // At most the one reward on screen at the kill waits.
        const bool oneReward = pending == 0 || pending == kSocial || pending == kRate || pending == kGift ||
                               std::find(kLadder.begin(), kLadder.end(), pending) != kLadder.end();
        ASSERT_TRUE(oneReward) << "round " << round << ": " << pending << " coins pending";
        pendingAtKill += pending != 0 ? 1 : 0;
        if (done) {
            // Everything is paid: the next rounds play a new player.
            std::filesystem::remove(path);
            std::filesystem::remove(path.string() + "-wal");
            std::filesystem::remove(path.string() + "-shm");
            ++players;
        }
    }
    std::sort(stepTimes.begin(), stepTimes.end());
    std::cout << "reward kill test: " << rounds << " kills over " << players
              << " players, none paid twice or lost, " << pendingAtKill
              << " kills fell between an announcement and its collection; median step "
              << (stepTimes.empty() ? 0.0 : stepTimes[stepTimes.size() / 2]) << " us\n";
}

} // namespace
} // namespace velmora::test
