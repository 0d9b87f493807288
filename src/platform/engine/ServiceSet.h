#pragma once

#include "platform/ads/StandInAdNetworks.h"
#include "platform/engine/LaunchOptions.h"
#include "platform/services/AddressOpener.h"
#include "platform/services/CacheFolder.h"
#include "platform/services/HttpClient.h"
#include "platform/services/LocalClock.h"
#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/Reachability.h"
#include "platform/services/SampledReachability.h"
#include "platform/services/ScreenKeyboard.h"
#include "platform/services/SimulatedClock.h"
#include "platform/services/Vibrator.h"

#include <memory>
#include <string>

namespace platform {

struct Services;

class SystemReachability;

// The real services of one launch, built from the command line; every backend owns one and hands it to
// its engine. Build it before the engine and keep it alive after. Once the engine exists, Apply() its
// services and call ads->Attach(engine) so that the ads tick and draw.
//
// A platform makes its own reachability, calls CreateShared for what every platform shares, and makes its
// own preference store, HTTP client and address opener; Create does all that for the desktop and headless.
class ServiceSet {
  public:
    // The desktop's and headless's services: the SQLite store (or :memory:), libcurl, the system's
    // reachability with --online/--offline, xdg-open (headless: printed). Defined in NativeServices.cpp,
    // which the web build leaves out. False with `error` for a bad option value (an unreadable --time).
    bool Create(const LaunchOptions& options, Log& log, bool headless, std::string& error);
    // The services every platform shares, around `reachability`, which must be set first: the local
    // clock (on game time when headless or with --time), the cache folder, the printing vibrator
    // (headless), the stand-in ad networks, the leaderboard address.
    bool CreateShared(const LaunchOptions& options, Log& log, bool headless, std::string& error);
    void Apply(Services& services);

    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<Reachability> reachability;
    SystemReachability* systemReachability = nullptr; // `reachability` when it is the system's
    std::unique_ptr<LocalClock> clock;
    // The window's: `reachability` as the game sees it, sampled between ticks; null headless.
    std::unique_ptr<SampledReachability> sampledReachability;
    SimulatedClock* simulatedClock = nullptr; // the local clock, on game time
    DateTime startTime;                       // where it started: --time, or the launch's whole second
    bool followsRealTime = false;             // the window's clock without --time: kept to the real one
    std::unique_ptr<CacheFolder> cache;
    std::unique_ptr<AddressOpener> opener;
    std::unique_ptr<Vibrator> vibrator;
    std::unique_ptr<StandInAdNetworks> ads;   // headless prints its AD lines; the desktop logs them
    std::unique_ptr<ScreenKeyboard> keyboard; // a browser's; null where keys type
    bool touchScreen = false;                 // the player's pointer is a finger (a phone's browser)
    std::string leaderboardUrl;
    // The language the system asks for (Services::systemLanguage): --language, else the desktop's locale
    // (headless: English); a platform with its own way of telling sets it after CreateShared.
    std::string systemLanguage;
};

} // namespace platform
