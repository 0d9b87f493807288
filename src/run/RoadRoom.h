#pragma once

#include "platform/scene/Types.h"

namespace platform {
class Node;
}

namespace velmora {

class Traffic;

// Room on the road. Traffic in a lane keeps its distance: a vehicle catching up with a slower one ahead
// slows to its speed behind it, and a vehicle entering a lane whose last vehicle is still near the start
// enters further back, out of sight. And a run starts fair: for its first seconds no hazard (traffic or
// trap) reaches the player's vehicle in any lane; those that would are set back along their lanes.
//
// Positions along a lane are journeys (0 at the path's start, 1 at its end); a hazard entering further
// back has a negative journey and is drawn before the start, off the screen.
struct RoadRoom {
    // Between the colliders of two vehicles in a lane: their bodies are drawn 4 units wider on each side,
    // and a little road stays between them.
    static constexpr float kClearance = 16.0f;
    // Seconds of road a run gives the player before the first hazard can reach the vehicle.
    static constexpr float kReactionTime = 1.5f;
    // For the speed the road may gain meanwhile (waves, a boost's first steps).
    static constexpr float kSafetyMargin = 0.15f;

    // Game time before which no hazard may reach the vehicle; none before the first run.
    static inline double fairUntil = -1.0;

    static void ResetClassState();

    // The run's controls come on now: no hazard may reach the vehicle for the reaction time. A vehicle that
    // has already been counted as passed (it is beside the vehicle) leaves the road; the others move back.
    static void GiveRoom();

    // The journey a hazard just placed at the start of its lane starts from (0 or less): its path is `span`
    // units long in x and it moves at `rate` journeys per second. `vehicle`: it keeps its distance from the
    // lane's other traffic.
    static float Entry(const platform::Node& hazard, float span, float rate, bool vehicle);

    // After `moved` stepped along its lane: it stays behind the vehicle ahead of it, and the vehicles behind
    // it stay behind it.
    static void KeepDistance(Traffic& moved);
};

} // namespace velmora
