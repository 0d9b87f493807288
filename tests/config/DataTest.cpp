/*
 * Pins down the shape and the starting values of the configuration records through VisitFields,
 * which calls back with the name and a reference for each listed field. FieldNames collects the
 * names and compares addresses to check their order. NonDefaults walks a fresh record with
 * NonDefaultFields and returns JSON pointers to whatever does not start false, 0 or empty. The
 * expected names are written out, so renaming, moving or adding a listed field needs an edit here
 * too.
 */
#include "config/Data.h"
#include "config/DataFields.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace velmora::test {
namespace {

using Names = std::vector<std::string>;

// The field names a record lists, checking that the list follows the order the fields are declared in.
template <class Record> Names FieldNames() {
    Record record{};
    Names names;
    const char* previous = nullptr;
    VisitFields(record, [&](std::string_view name, auto& field) {
        // Members declared later lie at higher addresses in the same object, so rising addresses
        // mean declaration order. The first field has nothing to compare with and passes. A field
        // listed twice in a row fails, because the comparison is strict.
        const char* at = reinterpret_cast<const char*>(&field);
        EXPECT_TRUE(previous == nullptr || at > previous) << name << " is listed out of declaration order";
        previous = at;
        names.emplace_back(name);
    });
    return names;
}

// FieldNames does not descend into nested records, so each record type gets its own check.
TEST(Data, RecordsListEveryFieldInDeclaredOrder) {
    EXPECT_EQ(FieldNames<Data>(),
              (Names{"general", "style", "achievements", "challenges", "leaderboards", "gifts", "dailyGifts",
                     "advertisements", "dailyGiftNotifications", "reminderNotifications",
                     "notificationsLists", "sounds", "music", "settings", "sprites"}));
    EXPECT_EQ(
        FieldNames<General>(),
        (Names{"achievementsActive", "challengesActive", "giftsActive", "dailyGiftActive", "orvexAdsActive",
               "adMobActive", "texturesActive", "leaderboardActive", "dailyGiftNotificationsActive",
               "reminderNotificationsActive", "soundsActive", "musicActive"}));
    EXPECT_EQ(FieldNames<Style>(), (Names{"boldFont", "regularFont"}));
    EXPECT_EQ(FieldNames<Achievement>(),
              (Names{"name", "active", "completed", "description", "stars", "scoreToReach", "saveScore"}));
    EXPECT_EQ(FieldNames<Challenge>(),
              (Names{"image", "name", "description", "score", "giveReward", "reward"}));
    EXPECT_EQ(FieldNames<Leaderboards>(), (Names{"webURL", "privateCode", "publicCode", "scoreAmount"}));
    EXPECT_EQ(FieldNames<Gifts>(),
              (Names{"rewardAmount", "durationInMinutes", "showDoubleReward", "showAdReward"}));
    EXPECT_EQ(FieldNames<DailyGifts>(),
              (Names{"rewardTimeout", "doubleAdReward", "loopReward", "dailyRewardAmount"}));
    EXPECT_EQ(FieldNames<Advertisements>(),
              (Names{"testMode", "androidAppID", "iphoneAppID", "adBanner", "bannerDelay",
                     "androidBannerUnitID", "iphoneBannerUnitID", "adInterstitials", "interstitialsDelay",
                     "androidInterstitialsUnitID", "iphoneInterstitialsUnitID", "adVideoReward",
                     "androidVideoRewardUnitID", "iphoneVideoRewardUnitID"}));
    EXPECT_EQ(FieldNames<DailyGiftNotifications>(), (Names{"options", "index", "title", "message"}));
    EXPECT_EQ(FieldNames<ReminderNotifications>(), (Names{"options", "index", "timeout", "random"}));
    EXPECT_EQ(FieldNames<NotificationsList>(), (Names{"title", "message"}));
    EXPECT_EQ(FieldNames<Sounds>(), (Names{"buttonClick", "carSwitchLane", "carJump", "carCrash", "carHonk",
                                           "carBoost", "pickup", "reward", "unlocked", "completed"}));
    EXPECT_EQ(FieldNames<Music>(),
              (Names{"gameMusic", "menuMusic", "pauseMusic", "loopSong", "shuffleSongs"}));
    EXPECT_EQ(FieldNames<Settings>(),
              (Names{"showLogs", "bonusChance", "coinsToGetBonus", "continueChance", "rateActive", "minStars",
                     "productName", "getRateReward", "rateRewardAmount", "facebookActive", "twitterActive",
                     "instagramActive", "facebookLink", "twitterLink", "instagramLink", "getSocialReward",
                     "socialRewardAmount"}));
    EXPECT_EQ(FieldNames<Sprites>(),
              (Names{"achievementStars", "challengeActive", "challengeComplete", "challengeReward"}));
}

// Walks a record and notes every field that is not false, 0, empty text or an empty list.
struct NonDefaultFields {
    Names found;

    // These overloads take non-const references to match the fields of a non-const record. A const
    // bool would not bind here and would go to the Record template below, which expects something
    // VisitFields can walk.
    void Check(const std::string& pointer, bool& value) { Note(value, pointer); }
    void Check(const std::string& pointer, int& value) { Note(value != 0, pointer); }
    void Check(const std::string& pointer, std::string& value) { Note(!value.empty(), pointer); }
    // A fixed array is never empty, so its three slots are checked one by one and reported with
    // their index, for example "/sprites/achievementStars/1".
    void Check(const std::string& pointer, std::array<std::string, 3>& slots) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            Note(!slots[i].empty(), pointer + "/" + std::to_string(i));
        }
    }
    // Reports the list as a whole and does not look at its elements. It is chosen over the Record
    // template because it is the more specialized match for a vector.
    template <class T> void Check(const std::string& pointer, std::vector<T>& list) {
        Note(!list.empty(), pointer);
    }
    // Recurses into nested records and extends the pointer at each level: from "" to
    // "/dailyGiftNotifications" and then "/dailyGiftNotifications/options".
    template <class Record> void Check(const std::string& pointer, Record& record) {
        VisitFields(record, [&](std::string_view name, auto& field) {
            Check(pointer + "/" + std::string(name), field);
        });
    }
    void Note(bool differs, const std::string& pointer) {
        if (differs) {
            found.push_back(pointer);
        }
    }
};

template <class Record> Names NonDefaults() {
    Record record{};
    NonDefaultFields walk;
    walk.Check("", record);
    return walk.found;
}

TEST(Data, FreshAssetHoldsTheConstructorDefaults) {
    // Everything starts false, 0, empty or without an asset, except the two notification icon lists.
    EXPECT_EQ(NonDefaults<Data>(),
              (Names{"/dailyGiftNotifications/options", "/reminderNotifications/options"}));
    // These records are held in lists, which are empty in a fresh Data, so the walk above never
    // reaches their fields. They are checked on their own.
    EXPECT_EQ(NonDefaults<Achievement>(), Names{});
    EXPECT_EQ(NonDefaults<Challenge>(), Names{});
    EXPECT_EQ(NonDefaults<NotificationsList>(), Names{});

    const Data fresh;
    // The comparison includes the order. That matters because the notification records choose an
    // icon by its index in options.
    const Names icons{"Bell", "Clock", "Event", "Heart", "Message", "Star"};
    EXPECT_EQ(fresh.dailyGiftNotifications.options, icons);
    EXPECT_EQ(fresh.reminderNotifications.options, icons);
    EXPECT_EQ(fresh.sprites.achievementStars.size(), 3u);
}

} // namespace
} // namespace velmora::test
