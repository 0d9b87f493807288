#pragma once

// The game's configuration asset: every tunable of Velmora in one read-only set of plain records, loaded
// from resource "Data/Data" (resources/Data/Data.json) at each scene load. Fields are in declared order and
// start as a freshly created asset holds them: false, 0, empty text, empty lists, no asset.

#include <array>
#include <string>
#include <vector>

namespace velmora {

// Assets are named by resource path ("Audio/Sounds/CarCrash.wav"); an empty path means no asset.
using SpritePath = std::string;
using AudioClipPath = std::string;
using TextStylePath = std::string;

// Feature switches.
struct General {
    bool achievementsActive = false;
    bool challengesActive = false;
    bool giftsActive = false;
    bool dailyGiftActive = false;
    bool orvexAdsActive = false;
    bool adMobActive = false;
    bool texturesActive = false;
    bool leaderboardActive = false;
    bool dailyGiftNotificationsActive = false;
    bool reminderNotificationsActive = false;
    bool soundsActive = false;
    bool musicActive = false;

    bool operator==(const General&) const = default;
};

struct Style {
    TextStylePath boldFont;
    TextStylePath regularFont;

    bool operator==(const Style&) const = default;
};

// One achievement. `name` is also the event name and the preference key of its progress.
struct Achievement {
    std::string name;
    SpritePath active;    // badge while the target is still ahead
    SpritePath completed; // badge once the target is reached
    std::string description;
    int stars = 0; // 1 to 3: picks sprites.achievementStars[stars - 1]
    int scoreToReach = 0;
    bool saveScore = false; // true: progress adds up over all runs; false: best single run

    bool operator==(const Achievement&) const = default;
};

// One challenge: a goal for one run. `name` is the event name and the preference key of its completion.
struct Challenge {
    SpritePath image;
    std::string name;
    std::string description;
    int score = 0; // events to reach within one challenge run
    bool giveReward = false;
    int reward = 0;

    bool operator==(const Challenge&) const = default;
};

// The web leaderboard. `privateCode` lets its holder write entries: never log it.
struct Leaderboards {
    std::string webURL; // the service's base address, http:// or https://, ending in a slash
    std::string privateCode;
    std::string publicCode;
    int scoreAmount = 0; // top entries requested and listed

    bool operator==(const Leaderboards&) const = default;
};

// The timed gift.
struct Gifts {
    int rewardAmount = 0;
    int durationInMinutes = 0;
    bool showDoubleReward = false;
    bool showAdReward = false;

    bool operator==(const Gifts&) const = default;
};

// The daily gift ladder.
struct DailyGifts {
    int rewardTimeout = 0; // hours between two gifts, 0 to 23
    bool doubleAdReward = false;
    bool loopReward = false;
    std::vector<int> dailyRewardAmount; // coins per consecutive day

    bool operator==(const DailyGifts&) const = default;
};

struct Advertisements {
    bool testMode = false; // use the network's published sample ad units
    std::string androidAppID;
    std::string iphoneAppID;
    bool adBanner = false;
    int bannerDelay = 0;
    std::string androidBannerUnitID;
    std::string iphoneBannerUnitID;
    bool adInterstitials = false;
    int interstitialsDelay = 0;
    std::string androidInterstitialsUnitID;
    std::string iphoneInterstitialsUnitID;
    bool adVideoReward = false;
    std::string androidVideoRewardUnitID;
    std::string iphoneVideoRewardUnitID;

    bool operator==(const Advertisements&) const = default;
};

// The notification icons a fresh asset offers.
inline const std::vector<std::string> defaultNotificationIcons{"Bell",  "Clock",   "Event",
                                                               "Heart", "Message", "Star"};

// Local notifications are carried for completeness; the game schedules none.
struct DailyGiftNotifications {
    std::vector<std::string> options = defaultNotificationIcons;
    int index = 0; // chosen icon in `options`
    std::string title;
    std::string message;

    bool operator==(const DailyGiftNotifications&) const = default;
};

struct ReminderNotifications {
    std::vector<std::string> options = defaultNotificationIcons;
    int index = 0;
    int timeout = 0;
    bool random = false;

    bool operator==(const ReminderNotifications&) const = default;
};

struct NotificationsList {
    std::string title;
    std::string message;

    bool operator==(const NotificationsList&) const = default;
};

// Sound effects, each played once.
struct Sounds {
    AudioClipPath buttonClick;
    AudioClipPath carSwitchLane;
    AudioClipPath carJump;
    AudioClipPath carCrash;
    AudioClipPath carHonk;
    AudioClipPath carBoost;
    AudioClipPath pickup;
    AudioClipPath reward;
    AudioClipPath unlocked;
    AudioClipPath completed;

    bool operator==(const Sounds&) const = default;
};

struct Music {
    std::vector<AudioClipPath> gameMusic; // the run's playlist
    AudioClipPath menuMusic;
    AudioClipPath pauseMusic;
    bool loopSong = false;
    bool shuffleSongs = false;

    bool operator==(const Music&) const = default;
};

// Game tuning, rating and social options, and the log switch.
struct Settings {
    bool showLogs = false;
    int bonusChance = 0; // one in N; 0 never
    int coinsToGetBonus = 0;
    int continueChance = 0; // one in N; 0 never
    bool rateActive = false;
    int minStars = 0;
    std::string productName; // store id of the app
    bool getRateReward = false;
    int rateRewardAmount = 0;
    bool facebookActive = false;
    bool twitterActive = false;
    bool instagramActive = false;
    std::string facebookLink;
    std::string twitterLink;
    std::string instagramLink;
    bool getSocialReward = false;
    int socialRewardAmount = 0;

    bool operator==(const Settings&) const = default;
};

// Sprites shared by the achievement and challenge screens.
struct Sprites {
    std::array<SpritePath, 3> achievementStars; // frames for 1, 2 and 3 stars
    SpritePath challengeActive;
    SpritePath challengeComplete;
    SpritePath challengeReward;

    bool operator==(const Sprites&) const = default;
};

// The configuration asset.
struct Data {
    General general;
    Style style;
    std::vector<Achievement> achievements; // display order
    std::vector<Challenge> challenges;     // display order
    Leaderboards leaderboards;
    Gifts gifts;
    DailyGifts dailyGifts;
    Advertisements advertisements;
    DailyGiftNotifications dailyGiftNotifications;
    ReminderNotifications reminderNotifications;
    std::vector<NotificationsList> notificationsLists;
    Sounds sounds;
    Music music;
    Settings settings;
    Sprites sprites;

    bool operator==(const Data&) const = default;
};

} // namespace velmora
