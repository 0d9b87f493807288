#pragma once

#include "platform/services/PreferenceStore.h"

#include <string>

namespace velmora {

// The catalogue of everything the game keeps in the preference store: the fixed keys, the rules that
// build the key families, and typed reads and writes. Absent keys read 0, 0.0 or ""; flags are 0 and 1.
// Without a store (a tool or test that set none) reads give those defaults and writes are dropped.
class SavedData {
  public:
    // Fixed keys.
    static constexpr const char* kUsername = "Username";                           // string
    static constexpr const char* kPlayerId = "PlayerID";                           // int, -1: not registered
    static constexpr const char* kHighscore = "Highscore";                         // int
    static constexpr const char* kWallet = "Wallet";                               // int
    static constexpr const char* kSelectedVehicle = "SelectedVehicle";             // int
    static constexpr const char* kGiftTimer = "GiftTimer";                         // float, seconds left
    static constexpr const char* kDailyGiftNumber = "DailyGiftNumber";             // int
    static constexpr const char* kDailyGiftPreviousTime = "DailyGiftPreviousTime"; // string
    static constexpr const char* kRewardedVideoType = "RewardedVideoType";         // int, 0 or 1
    static constexpr const char* kBannerDelay = "bannerDelay";                     // int
    static constexpr const char* kInterstitialsDelay = "interstitialsDelay";       // int
    static constexpr const char* kRateGame = "RateGame";                           // flag
    static constexpr const char* kFacebookReward = "FacebookReward";               // flag
    static constexpr const char* kTwitterReward = "TwitterReward";                 // flag
    static constexpr const char* kInstagramReward = "InstagramReward";             // flag
    static constexpr const char* kMusicVolume = "MusicVolume";                     // float, 0..1
    static constexpr const char* kSoundVolume = "SoundVolume";                     // float, 0..1
    static constexpr const char* kNewSettings = "NewSettings";                     // flag
    static constexpr const char* kVibration = "Vibration";                         // flag
    static constexpr const char* kLanguage =
        "Language"; // string, a shipped language's code; empty: the system's
    // Coins announced by the reward pop-up and not yet collected (0: none), and the key that records
    // that reward as taken; paid at the next start when a kill left them.
    static constexpr const char* kPendingReward = "PendingReward";       // int
    static constexpr const char* kPendingRewardFor = "PendingRewardFor"; // string

    // Key families, built by plain concatenation.
    static std::string AchievementKey(const std::string& achievementName) { return achievementName; }
    static std::string ChallengeKey(const std::string& challengeName) { return challengeName; }
    static std::string ChallengeRewardKey(const std::string& challengeName) {
        return challengeName + "Reward";
    }
    static std::string MarkKey(const std::string& buttonName) { return buttonName + "Mark"; }
    static std::string VehiclePurchasedKey(int vehicleIndex) {
        return "PlayerVehicle" + std::to_string(vehicleIndex) + "Purchased";
    }

    // Plain reads and writes of the engine's preference store.
    static int GetInt(const std::string& key);
    static float GetFloat(const std::string& key);
    static std::string GetString(const std::string& key);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    // Several keys in one write: a kill stores all of them or none.
    static void SetAll(const platform::PreferenceValues& values);
    // False while the store could not write the value last set for `key` (it keeps it and retries).
    static bool IsStored(const std::string& key);
    // False when this session's progress will not be stored (a store that can only be read, or none).
    static bool KeepsProgress();
    static bool GetFlag(const std::string& key) { return GetInt(key) == 1; }
    static void SetFlag(const std::string& key, bool on) { SetInt(key, on ? 1 : 0); }
    // The settings reset: every key of the store, progress and settings alike.
    static void DeleteAll();
};

} // namespace velmora
