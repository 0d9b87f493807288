// The economy a new player meets: runs driven by a simple careful driver on the shipped game scene give
// the coins a minute of play brings, and with the shipped gifts and prices they say on which day of
// 15 minutes' play (taking the daily gift) each vehicle of the garage can be bought.
#include "config/Initialization.h"
#include "menus/ScreenChanger.h"
#include "progression/Wallet.h"
#include "run/Coin.h"
#include "run/Game.h"
#include "run/PlayerController.h"
#include "run/SpawnTraffic.h"
#include "run/Traffic.h"
#include "run/Trap.h"
#include "tests/fixtures/GameFixture.h"

#include "platform/physics/Collider.h"
#include "platform/scene/Node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <vector>

namespace velmora::test {
namespace {

constexpr float kTick = 1.0f / 60.0f;

class EconomyTest : public GameFixture {
  protected:
    EconomyTest() : GameFixture({.resources = kResources, .seed = 11}) {}

    // Seconds until something in the lane reaches the vehicle (infinite when nothing comes), and whether
    // a coin comes before it.
    struct Lane {
        float hazard = std::numeric_limits<float>::infinity();
        float trap = std::numeric_limits<float>::infinity(); // the nearest hazard is a trap, to jump
        float coin = std::numeric_limits<float>::infinity();
    };
    static std::array<Lane, 3> Look() {
        std::array<Lane, 3> lanes{};
        const platform::Collider::Box me =
            PlayerController::playerController->GetNode().Get<platform::Collider>()->WorldBox();
        const auto& pools = SpawnTraffic::spawnTraffic->Pools();
        const float road = PlayerController::staticSpeed * 0.1f * 600.0f; // units a second
        for (size_t l = 0; l < pools.size() && l < 3; ++l) {
            auto seconds = [&me](const platform::Node& n, float speed) {
                const platform::Collider::Box b = n.Get<platform::Collider>()->WorldBox();
                if (b.maxX < me.minX || speed <= 0.0f) {
                    return std::numeric_limits<float>::infinity(); // passed
                }
                return std::max(0.0f, b.minX - me.maxX) / speed;
            };
            for (platform::Node* n : pools[l].vehicles) {
                const Traffic* t = n->Get<Traffic>();
                if (n->ActiveSelf() && !t->push) {
                    lanes[l].hazard = std::min(lanes[l].hazard, seconds(*n, t->Rate() * t->Span()));
                }
            }
            for (platform::Node* n : pools[l].traps) {
                if (n->ActiveSelf() && !n->Get<Trap>()->push) {
                    const float s = seconds(*n, road);
                    lanes[l].trap = std::min(lanes[l].trap, s);
                }
            }
            platform::Node* coin = pools[l].pickups[SpawnTraffic::kCoinPickup];
            if (coin->ActiveSelf() && !coin->Get<Coin>()->playerEnter) {
                lanes[l].coin = seconds(*coin, road);
            }
        }
        return lanes;
    }

    // One swipe of the driver's: began, moved and ended on three ticks.
    void Swipe(float dx, float dy) {
        const platform::Vec2 c{640.0f, 360.0f};
        for (auto [phase, to] : {std::pair{platform::TouchPhase::Began, c},
                                 std::pair{platform::TouchPhase::Moved, c + platform::Vec2{dx, dy}},
                                 std::pair{platform::TouchPhase::Ended, c + platform::Vec2{dx, dy}}}) {
            engine->input.touches = {{0, phase, to}};
            engine->Tick(kTick);
        }
        engine->input.touches.clear();
    }

    // A careful driver: keeps out of lanes where something arrives within half a second, jumps a trap it
    // cannot leave, and moves towards a coin when the way there is clear.
    void Drive() {
        const std::array<Lane, 3> lanes = Look();
        const int at = PlayerController::roadLane;
        auto danger = [&lanes](int l) { return std::min(lanes[l].hazard, lanes[l].trap); };
        auto safe = [&](int l) { return lanes[l].hazard > 0.6f && lanes[l].trap > 0.45f; };
        int best = at;
        for (int l : {at - 1, at + 1}) {
            if (l < 0 || l > 2 || !safe(l)) {
                continue;
            }
            if (!safe(at) || (lanes[l].coin < danger(l) && lanes[l].coin < lanes[at].coin)) {
                best = (best == at || danger(l) > danger(best)) ? l : best;
            }
        }
        if (best != at) {
            Swipe(0.0f, best < at ? 60.0f : -60.0f);
        } else if (lanes[at].trap < 0.25f && lanes[at].hazard > 0.6f && !PlayerController::isJumping) {
            Swipe(60.0f, 0.0f);
        } else {
            engine->Tick(kTick);
        }
    }
};

// A day of a new player: one daily gift (the ladder's rung for that day), the timed gift whenever its
// countdown ran out during the day's play (it runs only while the game runs), and the runs' coins.
TEST_F(EconomyTest, ANewPlayerBuysTheFirstVehicleOnDayTwoAndTheLastWithinTwoWeeks) {
    prefs.SetString("Username", "Ana"); // not a first launch
    engine->LoadSceneNow("Velmora");
    for (int i = 0; i < 120; ++i) {
        engine->Tick(kTick);
    }
    ScreenChanger::instance->ToGameAnim();
    for (int i = 0; i < 60; ++i) {
        engine->Tick(kTick);
    }
    ASSERT_TRUE(PlayerController::playerController->ControlsEnabled());
    // Five minutes of driving, run after run; a crash leads straight into the next run.
    double driving = 0.0;
    int runs = 0;
    int coins = 0;
    int last = Wallet::GetCoins();
    std::vector<double> lengths;
    double runStart = -1.0;
    for (int guard = 0; driving < 300.0 && guard < 60 * 60 * 20; ++guard) {
        PlayerController* pc = PlayerController::playerController;
        if (pc != nullptr && pc->ControlsEnabled() && !PlayerController::stopPlayer) {
            if (runStart < 0.0) {
                runStart = engine->Time();
            }
            const double before = engine->Time();
            Drive();
            driving += engine->Time() - before;
        } else {
            if (pc != nullptr && pc->HasCrashed()) {
                if (runStart >= 0.0) {
                    lengths.push_back(engine->Time() - runStart);
                    runStart = -1.0;
                    ++runs;
                }
                if (!ScreenChanger::instance->Busy()) {
                    Game::RestartRun();
                }
            }
            engine->Tick(kTick);
        }
        coins += std::max(0, Wallet::GetCoins() - last);
        last = Wallet::GetCoins();
    }
    ASSERT_GE(driving, 300.0);
    const double perMinute = coins / (driving / 60.0);
    std::sort(lengths.begin(), lengths.end());
    std::printf("driving %.0f s, %d runs (median %.0f s), %d coins: %.1f coins a minute of driving\n",
                driving, runs, lengths.empty() ? 0.0 : lengths[lengths.size() / 2], coins, perMinute);
    RecordProperty("coinsPerMinute", static_cast<int>(perMinute * 10));

    // A session: 15 minutes, of which menus, transitions and the end screens take about a fifth.
    const double sessionMinutes = 15.0;
    const double runCoinsPerDay = perMinute * sessionMinutes * 0.8;
    const Data& data = Initialization::Config();
    std::vector<int> prices;
    for (platform::Node* vehicle : engine->resources.LoadAll("Game/Prefab/Player")) {
        prices.push_back(vehicle->Get<PlayerController>()->cost);
    }
    std::sort(prices.begin(), prices.end());
    ASSERT_GE(prices.size(), 2u);

    double wallet = 0.0;
    double played = 0.0;   // minutes of play so far
    double nextGift = 0.0; // minute of play at which the timed gift is ready (it starts ready)
    int bought = 1;        // the first vehicle is free
    int spent = 0;
    int firstDay = 0;
    int lastDay = 0;
    const auto& ladder = data.dailyGifts.dailyRewardAmount;
    for (int day = 1; day <= 60 && bought < static_cast<int>(prices.size()); ++day) {
        const size_t rung = static_cast<size_t>(day - 1);
        if (rung < ladder.size() || data.dailyGifts.loopReward) {
            wallet += ladder[rung % ladder.size()];
        }
        const double end = played + sessionMinutes;
        for (; nextGift < end; nextGift += data.gifts.durationInMinutes) {
            wallet += data.gifts.rewardAmount;
            nextGift = std::max(nextGift, played);
        }
        played = end;
        wallet += runCoinsPerDay;
        // The garage refuses a price equal to the balance: one coin more is needed.
        while (bought < static_cast<int>(prices.size()) &&
               wallet > spent + prices[static_cast<size_t>(bought)]) {
            spent += prices[static_cast<size_t>(bought)];
            if (bought == 1) {
                firstDay = day;
            }
            ++bought;
            lastDay = day;
        }
    }
    std::printf("first vehicle on day %d, the last on day %d\n", firstDay, lastDay);
    EXPECT_GT(perMinute, 5.0) << "a careful driver collects coins";
    EXPECT_EQ(firstDay, 2);
    EXPECT_GE(lastDay, 10);
    EXPECT_LE(lastDay, 15);
    ExpectNoErrors();
}

} // namespace
} // namespace velmora::test
