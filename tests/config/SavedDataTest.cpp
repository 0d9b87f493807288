/*
 * Checks the names under which progress and settings are stored, and that SavedData passes reads
 * and writes to the store currently set in the engine's services. The second test swaps that store
 * while running, first none and then the fixture's, and looks into the store directly to confirm
 * what was written.
 */
#include "config/SavedData.h"
#include "tests/fixtures/GameFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::test {
namespace {

using SavedDataTest = GameFixture;

TEST_F(SavedDataTest, KeysAreSpelledExactly) {
    // The text is part of the saved format: after a change of spelling, values stored under the
    // old key would no longer be found. Achievement and challenge names are used as they are,
    // without a prefix, and the reward key just appends "Reward". Index 12 shows that vehicle
    // numbers are not padded or cut.
    const std::pair<std::string, std::string> keys[] = {
        {SavedData::kUsername, "Username"},
        {SavedData::kPlayerId, "PlayerID"},
        {SavedData::kHighscore, "Highscore"},
        {SavedData::kWallet, "Wallet"},
        {SavedData::kSelectedVehicle, "SelectedVehicle"},
        {SavedData::kGiftTimer, "GiftTimer"},
        {SavedData::kDailyGiftNumber, "DailyGiftNumber"},
        {SavedData::kDailyGiftPreviousTime, "DailyGiftPreviousTime"},
        {SavedData::kRewardedVideoType, "RewardedVideoType"},
        {SavedData::kBannerDelay, "bannerDelay"},
        {SavedData::kInterstitialsDelay, "interstitialsDelay"},
        {SavedData::kRateGame, "RateGame"},
        {SavedData::kFacebookReward, "FacebookReward"},
        {SavedData::kTwitterReward, "TwitterReward"},
        {SavedData::kInstagramReward, "InstagramReward"},
        {SavedData::kMusicVolume, "MusicVolume"},
        {SavedData::kSoundVolume, "SoundVolume"},
        {SavedData::kNewSettings, "NewSettings"},
        {SavedData::kVibration, "Vibration"},
        {SavedData::AchievementKey("My First Boost!"), "My First Boost!"},
        {SavedData::ChallengeKey("Late To Work!"), "Late To Work!"},
        {SavedData::ChallengeRewardKey("Late To Work!"), "Late To Work!Reward"},
        {SavedData::MarkKey("Achievements"), "AchievementsMark"},
        {SavedData::VehiclePurchasedKey(0), "PlayerVehicle0Purchased"},
        {SavedData::VehiclePurchasedKey(12), "PlayerVehicle12Purchased"},
    };
    for (const auto& [key, text] : keys) {
        EXPECT_EQ(key, text);
    }
}

TEST_F(SavedDataTest, ReadsAndWritesGoToTheEnginesStoreWithTheirDefaults) {
    // Without a store: defaults, and writes go nowhere.
    engine->services.prefs = nullptr;
    SavedData::SetInt(SavedData::kWallet, 5);
    // The 0 is the default for a missing integer and shows that the 5 was dropped.
    EXPECT_EQ(SavedData::GetInt(SavedData::kWallet), 0);

    engine->services.prefs = &prefs;
    EXPECT_EQ(SavedData::GetInt(SavedData::kPlayerId), 0);
    EXPECT_EQ(SavedData::GetFloat(SavedData::kMusicVolume), 0.0f);
    EXPECT_EQ(SavedData::GetString(SavedData::kUsername), "");
    EXPECT_FALSE(SavedData::GetFlag(SavedData::kVibration));

    SavedData::SetInt(SavedData::kPlayerId, -1);
    SavedData::SetFloat(SavedData::kSoundVolume, 0.25f);
    SavedData::SetString(SavedData::kDailyGiftPreviousTime, "2026-12-23 13:01:32");
    SavedData::SetFlag(SavedData::MarkKey("Gifts"), true);
    // Read from the store itself with literal keys, so a wrong key in SavedData cannot cancel
    // itself out by being used for both writing and reading.
    EXPECT_EQ(prefs.GetInt("PlayerID"), -1);
    EXPECT_EQ(prefs.GetFloat("SoundVolume"), 0.25f);
    EXPECT_EQ(prefs.GetString("DailyGiftPreviousTime"), "2026-12-23 13:01:32");
    // A flag has no type of its own in the store: true is kept as the integer 1.
    EXPECT_EQ(prefs.GetInt("GiftsMark"), 1);

    SavedData::DeleteAll();
    EXPECT_TRUE(prefs.All().empty());
}

} // namespace
} // namespace velmora::test
