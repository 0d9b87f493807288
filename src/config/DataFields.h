/*
 * Lets generic code walk the configuration without naming its fields, through one overload per
 * record type. Fields are passed as non-const references, so a visitor can fill them in place; on
 * meeting a nested record it can call VisitFields again, and overload resolution picks the
 * matching list. Data is the root of that walk. The records' defaulted operator== covers new
 * members by itself, but these lists do not: a member left out here still compiles and is
 * compared, yet is not visited.
 */
#pragma once

// The field list of every configuration record, in declared order, under the names the asset file uses.
// `VisitFields(record, visit)` calls visit(name, field) once per field; the loader reads the file with it,
// so a field added to a record must be added here too.

#include "config/Data.h"

namespace velmora {

// The visitor is called as an lvalue and not forwarded, so one object receives the fields in turn
// and may keep state between calls. The quoted name is independent of the member: renaming the
// member alone leaves the file's key as it was.
template <class Visit> void VisitFields(General& r, Visit&& visit) {
    visit("achievementsActive", r.achievementsActive);
    visit("challengesActive", r.challengesActive);
    visit("giftsActive", r.giftsActive);
    visit("dailyGiftActive", r.dailyGiftActive);
    visit("orvexAdsActive", r.orvexAdsActive);
    visit("adMobActive", r.adMobActive);
    visit("texturesActive", r.texturesActive);
    visit("leaderboardActive", r.leaderboardActive);
    visit("dailyGiftNotificationsActive", r.dailyGiftNotificationsActive);
    visit("reminderNotificationsActive", r.reminderNotificationsActive);
    visit("soundsActive", r.soundsActive);
    visit("musicActive", r.musicActive);
}

// TextStylePath is only an alias of std::string, so a visitor cannot tell an asset path from
// ordinary text by its type.
template <class Visit> void VisitFields(Style& r, Visit&& visit) {
    visit("boldFont", r.boldFont);
    visit("regularFont", r.regularFont);
}

// Text, int and bool fields are mixed here, so the visitor must accept each type, for example as a
// generic lambda.
template <class Visit> void VisitFields(Achievement& r, Visit&& visit) {
    visit("name", r.name);
    visit("active", r.active);
    visit("completed", r.completed);
    visit("description", r.description);
    // Handed over without a range check. The value is used as stars - 1, so 1 to 3 map to frames 0
    // to 2, while a fresh record holds 0.
    visit("stars", r.stars);
    visit("scoreToReach", r.scoreToReach);
    visit("saveScore", r.saveScore);
}

template <class Visit> void VisitFields(Challenge& r, Visit&& visit) {
    visit("image", r.image);
    // Names are unique only within a record: "name" and "description" also occur in Achievement,
    // so a visitor that stores by name must keep the records apart.
    visit("name", r.name);
    visit("description", r.description);
    visit("score", r.score);
    visit("giveReward", r.giveReward);
    visit("reward", r.reward);
}

template <class Visit> void VisitFields(Leaderboards& r, Visit&& visit) {
    visit("webURL", r.webURL);
    // Visited like the other fields, so a visitor that prints what it receives would break the
    // rule in Data.h that this code is never logged.
    visit("privateCode", r.privateCode);
    visit("publicCode", r.publicCode);
    visit("scoreAmount", r.scoreAmount);
}

template <class Visit> void VisitFields(Gifts& r, Visit&& visit) {
    visit("rewardAmount", r.rewardAmount);
    visit("durationInMinutes", r.durationInMinutes);
    visit("showDoubleReward", r.showDoubleReward);
    visit("showAdReward", r.showAdReward);
}

template <class Visit> void VisitFields(DailyGifts& r, Visit&& visit) {
    visit("rewardTimeout", r.rewardTimeout);
    visit("doubleAdReward", r.doubleAdReward);
    visit("loopReward", r.loopReward);
    // A list of plain numbers, not of records: the visitor needs a case for it that does not call
    // VisitFields on the elements.
    visit("dailyRewardAmount", r.dailyRewardAmount);
}

// The Android and iPhone ids are both visited whatever the platform; choosing between them is left
// to the code that uses the record.
template <class Visit> void VisitFields(Advertisements& r, Visit&& visit) {
    visit("testMode", r.testMode);
    visit("androidAppID", r.androidAppID);
    visit("iphoneAppID", r.iphoneAppID);
    visit("adBanner", r.adBanner);
    visit("bannerDelay", r.bannerDelay);
    visit("androidBannerUnitID", r.androidBannerUnitID);
    visit("iphoneBannerUnitID", r.iphoneBannerUnitID);
    visit("adInterstitials", r.adInterstitials);
    visit("interstitialsDelay", r.interstitialsDelay);
    visit("androidInterstitialsUnitID", r.androidInterstitialsUnitID);
    visit("iphoneInterstitialsUnitID", r.iphoneInterstitialsUnitID);
    visit("adVideoReward", r.adVideoReward);
    visit("androidVideoRewardUnitID", r.androidVideoRewardUnitID);
    visit("iphoneVideoRewardUnitID", r.iphoneVideoRewardUnitID);
}

template <class Visit> void VisitFields(DailyGiftNotifications& r, Visit&& visit) {
    // This list does not start empty: it holds six default icon names. A visitor that appended six
    // names from the file would leave twelve, with `index` values 0 to 5 still picking the
    // defaults, so contents have to be replaced.
    visit("options", r.options);
    visit("index", r.index);
    visit("title", r.title);
    visit("message", r.message);
}

template <class Visit> void VisitFields(ReminderNotifications& r, Visit&& visit) {
    visit("options", r.options);
    visit("index", r.index);
    visit("timeout", r.timeout);
    visit("random", r.random);
}

// Describes a single element of Data::notificationsLists, so a visitor applies it once per entry
// of that list.
template <class Visit> void VisitFields(NotificationsList& r, Visit&& visit) {
    visit("title", r.title);
    visit("message", r.message);
}

template <class Visit> void VisitFields(Sounds& r, Visit&& visit) {
    visit("buttonClick", r.buttonClick);
    visit("carSwitchLane", r.carSwitchLane);
    visit("carJump", r.carJump);
    visit("carCrash", r.carCrash);
    visit("carHonk", r.carHonk);
    visit("carBoost", r.carBoost);
    visit("pickup", r.pickup);
    visit("reward", r.reward);
    visit("unlocked", r.unlocked);
    visit("completed", r.completed);
}

template <class Visit> void VisitFields(Music& r, Visit&& visit) {
    // May stay empty: GameMusic::StartGameMusic then returns without changing the music.
    visit("gameMusic", r.gameMusic);
    visit("menuMusic", r.menuMusic);
    visit("pauseMusic", r.pauseMusic);
    visit("loopSong", r.loopSong);
    visit("shuffleSongs", r.shuffleSongs);
}

// A field the visitor does not write keeps its initial value; for bonusChance and continueChance
// that is 0, which means never.
template <class Visit> void VisitFields(Settings& r, Visit&& visit) {
    visit("showLogs", r.showLogs);
    visit("bonusChance", r.bonusChance);
    visit("coinsToGetBonus", r.coinsToGetBonus);
    visit("continueChance", r.continueChance);
    visit("rateActive", r.rateActive);
    visit("minStars", r.minStars);
    visit("productName", r.productName);
    visit("getRateReward", r.getRateReward);
    visit("rateRewardAmount", r.rateRewardAmount);
    visit("facebookActive", r.facebookActive);
    visit("twitterActive", r.twitterActive);
    visit("instagramActive", r.instagramActive);
    visit("facebookLink", r.facebookLink);
    visit("twitterLink", r.twitterLink);
    visit("instagramLink", r.instagramLink);
    visit("getSocialReward", r.getSocialReward);
    visit("socialRewardAmount", r.socialRewardAmount);
}

template <class Visit> void VisitFields(Sprites& r, Visit&& visit) {
    // A std::array of three paths, which cannot grow or shrink like the vectors elsewhere, so a
    // visitor must handle it separately and stay within indexes 0 to 2.
    visit("achievementStars", r.achievementStars);
    visit("challengeActive", r.challengeActive);
    visit("challengeComplete", r.challengeComplete);
    visit("challengeReward", r.challengeReward);
}

template <class Visit> void VisitFields(Data& r, Visit&& visit) {
    visit("general", r.general);
    visit("style", r.style);
    // This field, challenges and notificationsLists are vectors of records: the visitor has to
    // create the elements first and then call VisitFields on each.
    visit("achievements", r.achievements);
    visit("challenges", r.challenges);
    visit("leaderboards", r.leaderboards);
    visit("gifts", r.gifts);
    visit("dailyGifts", r.dailyGifts);
    visit("advertisements", r.advertisements);
    visit("dailyGiftNotifications", r.dailyGiftNotifications);
    visit("reminderNotifications", r.reminderNotifications);
    visit("notificationsLists", r.notificationsLists);
    visit("sounds", r.sounds);
    visit("music", r.music);
    visit("settings", r.settings);
    visit("sprites", r.sprites);
}

} // namespace velmora
