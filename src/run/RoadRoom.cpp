#include "run/RoadRoom.h"

#include "run/PlayerController.h"
#include "run/SpawnTraffic.h"
#include "run/Traffic.h"
#include "run/Trap.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace velmora {

namespace {
const platform::ClassStateReset classStateReset{"RoadRoom", &RoadRoom::ResetClassState};

// Journey the hazard has left before its collider reaches the vehicle's in x (below 0 while level with
// it); none once it is past the vehicle, or without a vehicle.
std::optional<float> JourneyToVehicle(const platform::Node& hazard, float span) {
    const PlayerController* pc = PlayerController::playerController;
    const platform::Collider* player = pc != nullptr ? pc->GetNode().Get<platform::Collider>() : nullptr;
    const platform::Collider* box = hazard.Get<platform::Collider>();
    if (player == nullptr || box == nullptr || span <= 0.0f) {
        return std::nullopt;
    }
    const platform::Collider::Box p = player->WorldBox();
    const platform::Collider::Box h = box->WorldBox();
    if (h.maxX < p.minX) {
        return std::nullopt;
    }
    return (h.minX - p.maxX) / span;
}

// Journey a hazard moving at `rate` may still travel before the fair start is over.
float FairRun(float rate) {
    const platform::Engine* engine = platform::Engine::Current();
    if (engine == nullptr || rate <= 0.0f) {
        return 0.0f;
    }
    const double left = RoadRoom::fairUntil + RoadRoom::kSafetyMargin - engine->Time();
    return left > 0.0 ? rate * static_cast<float>(left) : 0.0f;
}

// How much journey `ahead` keeps in front of `behind`: their colliders stay the clearance apart.
float Gap(const Traffic& ahead, const Traffic& behind) {
    const platform::Collider* a = ahead.GetNode().Get<platform::Collider>();
    const platform::Collider* b = behind.GetNode().Get<platform::Collider>();
    const float span = behind.Span();
    if (a == nullptr || b == nullptr || span <= 0.0f) {
        return 0.0f;
    }
    const float x = (a->size.x + b->size.x) * 0.5f + b->offset.x - a->offset.x + RoadRoom::kClearance;
    return x / span;
}

// The lane's vehicles driving along it, `self` left out.
std::vector<Traffic*> LaneTraffic(const platform::Node& lane, const Traffic* self) {
    std::vector<Traffic*> found;
    for (size_t i = 0; i < lane.ChildCount(); ++i) {
        Traffic* t = lane.Child(i)->Get<Traffic>();
        if (t != nullptr && t != self && t->OnLane()) {
            found.push_back(t);
        }
    }
    return found;
}

// Pushes the vehicles behind `leader` back to their distance, each in turn pushing those behind it.
void PushBehind(const Traffic& leader, const std::vector<Traffic*>& lane, int depth) {
    if (depth > static_cast<int>(lane.size())) {
        return; // each push goes strictly further back: this never happens
    }
    for (Traffic* t : lane) {
        if (t == &leader || t->journey < leader.journey) {
            continue;
        }
        const float least = leader.journey + Gap(leader, *t);
        if (t->journey < least) {
            t->PlaceAt(least);
            PushBehind(*t, lane, depth + 1);
        }
    }
}
} // namespace

void RoadRoom::ResetClassState() {
    fairUntil = -1.0;
}

float RoadRoom::Entry(const platform::Node& hazard, float span, float rate, bool vehicle) {
    float journey = 0.0f;
    if (std::optional<float> left = JourneyToVehicle(hazard, span)) {
        const float need = FairRun(rate);
        if (*left < need) {
            journey = *left - need;
        }
    }
    const Traffic* self = hazard.Get<Traffic>();
    if (vehicle && self != nullptr && hazard.Parent() != nullptr) {
        for (const Traffic* t : LaneTraffic(*hazard.Parent(), self)) {
            journey = std::min(journey, t->journey - Gap(*self, *t));
        }
    }
    return journey;
}

void RoadRoom::KeepDistance(Traffic& moved) {
    const platform::Node* lane = moved.GetNode().Parent();
    if (lane == nullptr) {
        return;
    }
    std::vector<Traffic*> others = LaneTraffic(*lane, &moved);
    const Traffic* ahead = nullptr;
    for (const Traffic* t : others) {
        if (t->journey <= moved.journey && (ahead == nullptr || t->journey > ahead->journey)) {
            ahead = t;
        }
    }
    if (ahead != nullptr) {
        moved.journey = std::max(moved.journey, ahead->journey + Gap(*ahead, moved));
    }
    others.push_back(&moved);
    PushBehind(moved, others, 0);
}

void RoadRoom::GiveRoom() {
    const platform::Engine* engine = platform::Engine::Current();
    if (engine == nullptr) {
        return;
    }
    fairUntil = engine->Time() + kReactionTime;
    if (SpawnTraffic::spawnTraffic == nullptr) {
        return;
    }
    for (const RoadObjects& pool : SpawnTraffic::spawnTraffic->Pools()) {
        for (size_t i = 0; i < pool.roadlane->ChildCount(); ++i) {
            platform::Node* node = pool.roadlane->Child(i);
            if (Trap* trap = node->ActiveSelf() ? node->Get<Trap>() : nullptr;
                trap != nullptr && trap->OnLane()) {
                std::optional<float> left = JourneyToVehicle(*node, trap->Span());
                const float need = FairRun(trap->Rate());
                if (left && *left < need) {
                    trap->PlaceAt(trap->journey - (need - *left));
                }
            }
        }
        for (Traffic* vehicle : LaneTraffic(*pool.roadlane, nullptr)) {
            std::optional<float> left = JourneyToVehicle(vehicle->GetNode(), vehicle->Span());
            const float need = FairRun(vehicle->Rate());
            if (!left || *left >= need) {
                continue;
            }
            // Counted already: setting it back would count it twice.
            if (vehicle->passedRoad) {
                vehicle->ReturnToPool();
            } else {
                vehicle->PlaceAt(vehicle->journey - (need - *left));
            }
        }
        // Rearmost first, every vehicle stays its distance ahead of the one behind it (moving back only
        // gives the player more room).
        std::vector<Traffic*> lane = LaneTraffic(*pool.roadlane, nullptr);
        std::sort(lane.begin(), lane.end(),
                  [](const Traffic* a, const Traffic* b) { return a->journey > b->journey; });
        for (size_t i = 1; i < lane.size(); ++i) {
            const float most = lane[i - 1]->journey - Gap(*lane[i], *lane[i - 1]);
            if (lane[i]->journey > most) {
                lane[i]->PlaceAt(most);
            }
        }
    }
}

} // namespace velmora
