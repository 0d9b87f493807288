#pragma once

#include <string>

namespace platform {

// Which full-screen ad is on screen.
enum class AdScreen { None, Interstitial, Video };

// What the stand-in networks show this tick; the overlay draws exactly this.
struct AdDisplay {
    bool banner = false;              // the banner strip at the bottom of the screen
    AdScreen screen = AdScreen::None; // the full-screen ad above everything, if any
    std::string network;              // whose full-screen ad it is: "admob" or "orvex"
    int countdown = 0;                // whole seconds left on its countdown, rounded up

    friend bool operator==(const AdDisplay&, const AdDisplay&) = default;
};

} // namespace platform
