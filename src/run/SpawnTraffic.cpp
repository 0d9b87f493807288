/*
 * Runs the road's traffic as a chain of waves over a pool of reusable copies. OnCreate registers
 * the spawner in spawnTraffic; OnStart loads the templates, copies them into each lane and starts
 * the first wave. Spawn switches on free copies, and Passed, called as vehicles reach the road
 * region, starts the next Spawn after every second counted call. The static functions find their
 * spawner through spawnTraffic, and while that is null a wave places nothing.
 */
#include "run/SpawnTraffic.h"

#include "run/PlayerController.h"
#include "run/Score.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"

#include <algorithm>
#include <string>

namespace velmora {

namespace {
const platform::Registration<SpawnTraffic> registration{"SpawnTraffic", [](auto& t) {
                                                            t.Field("roadLanes", &SpawnTraffic::roadLanes);
                                                            t.Reset(&SpawnTraffic::ResetClassState);
                                                        }};

platform::Random& Dice() {
    return platform::Engine::Current()->random;
}

// Keeps the order of the templates, which Spawn relies on when it indexes a lane's pickups with
// kBoostPickup and kCoinPickup.
std::vector<platform::Node*> CopyInto(const std::vector<platform::Node*>& templates, platform::Node& lane) {
    std::vector<platform::Node*> copies;
    copies.reserve(templates.size());
    for (platform::Node* t : templates) {
        copies.push_back(&platform::Instantiate(*t, lane));
    }
    return copies;
}
} // namespace

void SpawnTraffic::ResetClassState() {
    passed = 0;
    fullSpawning = false;
    spawnTraffic = nullptr;
    traffic.clear();
    traps.clear();
    pickups.clear();
    spawnTrap = false;
    increaseSpeed = 0.0f;
}

SpawnTraffic::~SpawnTraffic() {
    // A newer spawner may have registered itself already, and its registration must outlast this
    // one's end.
    if (spawnTraffic == this) {
        spawnTraffic = nullptr;
    }
}

void SpawnTraffic::OnCreate() {
    platform::Parts parts(*this);
    for (size_t lane = 0; lane < kLanes; ++lane) {
        parts.Field(lane < roadLanes.size() ? roadLanes[lane] : nullptr,
                    "roadLanes[" + std::to_string(lane) + "]");
    }
    if (parts.Found()) {
        spawnTraffic = this; // a spawner that is off is never the road's
    }
}

void SpawnTraffic::OnStart() {
    increaseSpeed = 0.0f;
    fullSpawning = false;
    // A pass left over from the previous scene would end the first wave after one vehicle.
    passed = 0;
    LoadObjects();
}

void SpawnTraffic::LoadObjects() {
    platform::Resources& resources = GetEngine().resources;
    traffic = resources.LoadAll(kTrafficPath);
    traps = resources.LoadAll(kTrapsPath);
    pickups = resources.LoadAll(kPickupsPath);
    for (const auto* list : {&traffic, &traps, &pickups}) {
        for (platform::Node* t : *list) {
            // Switched off before InitializeObjects copies them, because an active copy counts as
            // being on the road and is not picked.
            t->SetActive(false);
        }
    }
    InitializeObjects();
}

void SpawnTraffic::InitializeObjects() {
    roadObjects.clear();
    roadObjects.reserve(roadLanes.size());
    for (platform::Node* lane : roadLanes) {
        RoadObjects pool;
        pool.roadlane = lane;
        pool.vehicles = CopyInto(traffic, *lane);
        pool.traps = CopyInto(traps, *lane);
        pool.pickups = CopyInto(pickups, *lane);
        roadObjects.push_back(std::move(pool));
    }
    StartRoutine(Spawn(fullSpawning));
}

platform::Routine SpawnTraffic::Spawn(bool spawn) {
    SpawnTraffic* self = spawnTraffic;
    if (self == nullptr) {
        co_return;
    }
    platform::Random& dice = Dice();
    // Pools are looked up after each wait, not held across it; an unknown lane gives null and its
    // placement is skipped.
    auto lanePool = [self](int lane) -> const RoadObjects* {
        return lane >= 0 && static_cast<size_t>(lane) < self->roadObjects.size() ? &self->roadObjects[lane]
                                                                                 : nullptr;
    };

    std::vector<int> openLanes{0};
    if (spawn) {
        openLanes.push_back(1);
        openLanes.push_back(2);
        // r runs from 0 to 9: 0 is a boost, 1 to 4 a coin, 5 to 9 nothing. A boost drawn while one
        // is running is dropped, not turned into a coin.
        int r = dice.Range(0, 10);
        if (r < 5) {
            int pickup = r == 0 ? kBoostPickup : kCoinPickup;
            if (!(pickup == kBoostPickup && PlayerController::boost)) {
                int lane = dice.Pick(openLanes);
                const RoadObjects* pool = lanePool(lane);
                if (pool != nullptr && static_cast<size_t>(pickup) < pool->pickups.size()) {
                    platform::Node* copy = pool->pickups[static_cast<size_t>(pickup)];
                    if (!copy->ActiveSelf()) {
                        copy->SetActive(true);
                    }
                }
            }
        }
        // The pickup's lane stays in openLanes, so a vehicle may still be placed there; this wait
        // keeps the two apart in time.
        co_await platform::Seconds(dice.Range(0.25f, 0.5f));
    } else {
        openLanes.push_back(2); // lane 1, where the vehicle starts, gets nothing
    }

    // Each drawn lane is removed, so the two vehicles never share one. From {0, 1, 2}, k = 1
    // leaves {0, 2} and k = 0 then leaves {2}, the trap's lane. A reduced wave ends with an empty
    // list.
    for (int i = 0; i < 2; ++i) {
        co_await platform::Seconds(dice.Range(0.0f, 0.25f));
        size_t k = dice.Index(openLanes.size());
        if (const RoadObjects* pool = lanePool(openLanes[k])) {
            SpawnObject(pool->vehicles);
        }
        openLanes.erase(openLanes.begin() + static_cast<std::ptrdiff_t>(k));
    }

    // Testing spawn first keeps a reduced wave from reaching front() on the empty list below; a
    // full wave gets a trap half the time.
    spawnTrap = spawn && dice.Range(0, 2) == 0;
    if (spawnTrap) {
        co_await platform::Seconds(dice.Range(0.0f, 0.25f));
        if (const RoadObjects* pool = lanePool(openLanes.front())) {
            SpawnObject(pool->traps);
        }
    }
}

void SpawnTraffic::SpawnObject(const std::vector<platform::Node*>& pool) {
    bool anyFree =
        std::any_of(pool.begin(), pool.end(), [](const platform::Node* n) { return !n->ActiveSelf(); });
    if (!anyFree) {
        return;
    }
    platform::Random& dice = Dice();
    // Ends because a free copy exists and nothing suspends between the check and the draws.
    for (;;) {
        platform::Node* copy = dice.Pick(pool);
        if (!copy->ActiveSelf()) {
            copy->SetActive(true);
            return;
        }
    }
}

void SpawnTraffic::Passed() {
    // With the player stopped, a wave still waiting is cancelled too, and the pass is not counted.
    if (PlayerController::stopPlayer) {
        if (spawnTraffic != nullptr) {
            spawnTraffic->StopAllRoutines();
        }
        return;
    }
    passed += 1;
    if (passed == 2) {
        if (spawnTraffic != nullptr) {
            spawnTraffic->StartRoutine(Spawn(fullSpawning));
        }
        passed = 0;
        // Ten full waves add 1.0 to the road speed; increaseSpeed takes the same steps, from 0 at
        // OnStart.
        if (fullSpawning) {
            PlayerController::staticSpeed += kSpeedUpPerWave;
            increaseSpeed += kSpeedUpPerWave;
            Score::Increase();
        }
    }
}

} // namespace velmora
