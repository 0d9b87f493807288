#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <cstddef>
#include <vector>

namespace platform {
class Node;
}

namespace velmora {

// The pooled copies of one lane: one copy of every road template, children of the lane node.
struct RoadObjects {
    platform::Node* roadlane = nullptr;
    std::vector<platform::Node*> vehicles;
    std::vector<platform::Node*> traps;
    std::vector<platform::Node*> pickups;
};

// Fills the three lanes with traffic, traps and pickups in waves. Every template is copied once into
// every lane at set-up; placing an object activates a free (inactive) copy, and objects deactivate
// themselves at the end of their path. A wave places two vehicles in two different lanes, maybe a trap
// in the lane left free and maybe one pickup; two passes start the next wave, and during a run every
// wave also adds 0.1 to the road speed and one point.
class SpawnTraffic : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    ~SpawnTraffic() override;

    // The lane nodes, indexed by lane number (0 top, 1 middle, 2 bottom). A spawner missing one logs which
    // and stays off: the road then carries no traffic.
    std::vector<platform::Node*> roadLanes;
    static constexpr size_t kLanes = 3;

    static constexpr const char* kTrafficPath = "Game/Prefab/Traffic";
    static constexpr const char* kTrapsPath = "Game/Prefab/Traps";
    // The boost pickup first, the coin second.
    static constexpr const char* kPickupsPath = "Game/Prefab/Pickups";
    static constexpr int kBoostPickup = 0;
    static constexpr int kCoinPickup = 1;
    static constexpr float kSpeedUpPerWave = 0.1f;

    static inline int passed = 0;
    static inline bool fullSpawning = false;
    static inline SpawnTraffic* spawnTraffic = nullptr;
    static inline std::vector<platform::Node*> traffic;
    static inline std::vector<platform::Node*> traps;
    static inline std::vector<platform::Node*> pickups;
    static inline bool spawnTrap = false;
    static inline float increaseSpeed = 0.0f;

    // Counts a vehicle that reached the region named "Road"; every second one starts the next wave.
    static void Passed();
    // The wave sequence; `spawn` true is a full run wave, false a reduced one (lanes 0 and 2 only).
    static platform::Routine Spawn(bool spawn);

    const std::vector<RoadObjects>& Pools() const { return roadObjects; }

  protected:
    void OnCreate() override;
    void OnStart() override;

  private:
    void LoadObjects();
    void InitializeObjects();
    // Activates one free copy of the pool; places nothing when every copy is on the road.
    static void SpawnObject(const std::vector<platform::Node*>& pool);

    std::vector<RoadObjects> roadObjects;
};

} // namespace velmora
