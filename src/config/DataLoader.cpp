/*
 * Turns JSON text into a checked `Data`, or into one problem with its place. A file's text is
 * fetched, parsed and handed to LoadData, which fills a local record through Reader and then runs
 * the Check functions on it. Reader and the checks share one Problems object that keeps the first
 * problem added, so the order of reading and checking decides what is reported. Reading must come
 * first, because the checks rely on fields that have already been filled. The caller's record is
 * assigned only after both stages pass.
 */
#include "config/DataLoader.h"

#include "config/DataFields.h"

#include "platform/scene/ResourceFile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace velmora {

namespace {

using nlohmann::json;

// Appends the key as it is, so a name that comes from the file must go through PointerToken first.
// Starting from the empty root pointer, Join("", "general") gives "/general".
std::string Join(const std::string& pointer, std::string_view key) {
    return pointer + "/" + std::string(key);
}
std::string Join(const std::string& pointer, std::size_t index) {
    return pointer + "/" + std::to_string(index);
}

// A key taken from the file, escaped as a JSON pointer token; control bytes are masked and long keys cut
// so that a message stays one readable line.
std::string PointerToken(const std::string& key) {
    // Counts bytes of the raw key, before escaping: a token can come out longer, since '~' and '/'
    // each become two characters.
    constexpr std::size_t maxLength = 64;
    std::string token;
    for (char c : key.substr(0, maxLength)) {
        if (c == '~') {
            token += "~0";
        } else if (c == '/') {
            // The key a/b~c becomes a~1b~0c, so its slash cannot be taken for a step into a nested
            // value.
            token += "~1";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            // Without the cast in this test, bytes from 0x80 up would be negative where char is
            // signed and would be masked too.
            token += '?';
        } else {
            token += c;
        }
    }
    if (key.size() > maxLength) {
        token += "...";
    }
    return token;
}

// Collects the first problem found; every later one is ignored.
class Problems {
  public:
    // An empty message stands for "no problem", so a text passed to Add must not be empty.
    bool Any() const { return !first.message.empty(); }
    const DataProblem& First() const { return first; }

    void Add(const std::string& pointer, const std::string& what) {
        if (first.message.empty()) {
            // The root pointer is the empty string, which would leave the place blank in a
            // message.
            first = {pointer.empty() ? std::string("/") : pointer, what};
        }
    }
    // Callers build `what` before the condition is looked at, so the text must be valid to build
    // even when the condition holds.
    void Require(bool condition, const std::string& pointer, const std::string& what) {
        if (!condition) {
            Add(pointer, what);
        }
    }

  private:
    DataProblem first;
};

// Reads JSON values into record fields by the field's type.
class Reader {
  public:
    explicit Reader(Problems& problems) : problems(problems) {}

    void Read(const json& j, const std::string& pointer, bool& out) {
        if (!j.is_boolean()) {
            return problems.Add(pointer, "expected true or false");
        }
        out = j.get<bool>();
    }

    void Read(const json& j, const std::string& pointer, int& out) {
        // The library's parser stores whole numbers without a minus sign as unsigned and negative
        // ones as signed, hence two branches. 3000000000 comes here and is refused as above
        // 2147483647; 5.0 is a floating-point value and falls to the last branch.
        if (j.is_number_unsigned()) {
            const auto value = j.get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(INT_MAX)) {
                return problems.Add(pointer, "integer out of the 32-bit range");
            }
            out = static_cast<int>(value);
        } else if (j.is_number_integer()) {
            const auto value = j.get<std::int64_t>();
            if (value < INT_MIN || value > INT_MAX) {
                return problems.Add(pointer, "integer out of the 32-bit range");
            }
            out = static_cast<int>(value);
        } else {
            problems.Add(pointer, "expected an integer");
        }
    }

    void Read(const json& j, const std::string& pointer, std::string& out) {
        if (!j.is_string()) {
            return problems.Add(pointer, "expected a string");
        }
        out = j.get<std::string>();
    }

    void Read(const json& j, const std::string& pointer, std::array<std::string, 3>& out) {
        // The length is tested before any element is read, so j[i] below stays inside the array.
        if (!j.is_array() || j.size() != out.size()) {
            return problems.Add(pointer, "expected an array of 3 strings");
        }
        for (std::size_t i = 0; i < out.size() && !problems.Any(); ++i) {
            Read(j[i], Join(pointer, i), out[i]);
        }
    }

    template <class T> void Read(const json& j, const std::string& pointer, std::vector<T>& out) {
        if (!j.is_array()) {
            return problems.Add(pointer, "expected an array");
        }
        // Drops whatever the record held by default, so the list from the file replaces it instead
        // of extending it.
        out.clear();
        for (std::size_t i = 0; i < j.size() && !problems.Any(); ++i) {
            // Each element starts from its default value. One that fails is still appended, but
            // the loop then ends and LoadData throws the whole record away.
            T item{};
            Read(j[i], Join(pointer, i), item);
            out.push_back(std::move(item));
        }
    }

    // A record: an object with exactly the record's fields.
    template <class Record> void Read(const json& j, const std::string& pointer, Record& out) {
        if (!j.is_object()) {
            return problems.Add(pointer, "expected an object");
        }
        // Gathers the record's field names during the visit, to be compared with the object's keys
        // afterwards.
        std::vector<std::string_view> known;
        // The callback cannot end the visit, so after a problem it returns at once for the
        // remaining fields. The first missing or wrong field in visiting order is the one
        // reported.
        VisitFields(out, [&](std::string_view name, auto& field) {
            known.emplace_back(name);
            if (problems.Any()) {
                return;
            }
            const auto found = j.find(name);
            if (found == j.end()) {
                return problems.Add(Join(pointer, name), "missing");
            }
            // The field's type picks the overload, so nested values recurse and lengthen the
            // pointer step by step: "/achievements", "/achievements/3", "/achievements/3/stars".
            Read(*found, Join(pointer, name), field);
        });
        // Unknown keys are looked for only once all the record's own fields were read. If "scor"
        // stands where "score" belongs, the message is therefore that "score" is missing.
        if (problems.Any()) {
            return;
        }
        for (const auto& item : j.items()) {
            if (std::find(known.begin(), known.end(), item.key()) == known.end()) {
                return problems.Add(Join(pointer, PointerToken(item.key())), "unknown field");
            }
        }
    }

  private:
    // Shared with LoadData, which reads the outcome from it; it must outlive the reader.
    Problems& problems;
};

std::string Is(int value) {
    return " (is " + std::to_string(value) + ")";
}

void RequireAtLeast(Problems& problems, int value, int least, const std::string& pointer) {
    problems.Require(value >= least, pointer, "must be at least " + std::to_string(least) + Is(value));
}

// `why` follows "must name an asset" directly, so it has to bring its own leading space. Only
// emptiness is tested; whether the asset exists is not looked at.
void RequireAsset(Problems& problems, const std::string& path, const std::string& pointer, const char* why) {
    problems.Require(!path.empty(), pointer, std::string("must name an asset") + why);
}

// Codes and ids are put into addresses unescaped: keep them to characters that cannot change the address.
bool IsPlainToken(const std::string& text, std::string_view extra) {
    // An empty text passes, since the loop finds nothing to reject. Callers that need a value test
    // for emptiness separately.
    for (char c : text) {
        // Explicit ranges give the same answer in every locale and refuse the bytes of multi-byte
        // characters.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           extra.find(c) != std::string_view::npos;
        if (!plain) {
            return false;
        }
    }
    return true;
}

// A backward search from position 0 can match only at the start, which makes this a prefix test.
// An empty link fails it, and so does a scheme in capitals.
bool IsWebAddress(const std::string& link) {
    return link.rfind("https://", 0) == 0 || link.rfind("http://", 0) == 0;
}

// Achievement progress, challenge completion and challenge reward flags share the preference store's key
// space, so every key built from a name must be distinct.
void CheckNames(const Data& data, Problems& problems) {
    std::map<std::string, std::string> owners; // preference key -> pointer of the name that owns it
    auto claim = [&](const std::string& key, const std::string& pointer, const std::string& what) {
        // emplace does not replace an existing entry, so on a clash `owner` is the earlier claim
        // and the message points to it. Otherwise it is the entry just made, so reading it is
        // valid either way.
        const auto [owner, isNew] = owners.emplace(key, pointer);
        problems.Require(isNew, pointer, what + owner->second);
    };
    for (std::size_t i = 0; i < data.achievements.size(); ++i) {
        const std::string pointer = Join(Join("/achievements", i), "name");
        // The first empty name becomes the problem here, before it is claimed, so a later clash
        // between empty keys is ignored.
        problems.Require(!data.achievements[i].name.empty(), pointer, "must not be empty");
        claim(data.achievements[i].name, pointer, "same preference key as ");
    }
    for (std::size_t i = 0; i < data.challenges.size(); ++i) {
        const std::string pointer = Join(Join("/challenges", i), "name");
        problems.Require(!data.challenges[i].name.empty(), pointer, "must not be empty");
        claim(data.challenges[i].name, pointer, "same preference key as ");
        // A challenge "Sprint" takes both "Sprint" and "SprintReward", so another entry named
        // "SprintReward" clashes with it whichever of the two comes first.
        claim(data.challenges[i].name + "Reward", pointer,
              "its reward key (name + \"Reward\") is the key of ");
    }
}

void CheckAchievements(const Data& data, Problems& problems) {
    // The switch decides whether a list entry and the sprites are demanded. Star counts and
    // targets are checked either way, so the entries stay valid for when it is turned on.
    const bool on = data.general.achievementsActive;
    problems.Require(!on || !data.achievements.empty(), "/achievements",
                     "must hold at least one achievement while /general/achievementsActive is true");
    for (std::size_t i = 0; i < data.achievements.size(); ++i) {
        const Achievement& a = data.achievements[i];
        const std::string pointer = Join("/achievements", i);
        problems.Require(a.stars >= 1 && a.stars <= 3, Join(pointer, "stars"),
                         "must be 1, 2 or 3" + Is(a.stars));
        RequireAtLeast(problems, a.scoreToReach, 1, Join(pointer, "scoreToReach"));
        if (on) {
            RequireAsset(problems, a.active, Join(pointer, "active"), " (a sprite)");
            RequireAsset(problems, a.completed, Join(pointer, "completed"), " (a sprite)");
        }
    }
    for (std::size_t i = 0; on && i < data.sprites.achievementStars.size(); ++i) {
        RequireAsset(problems, data.sprites.achievementStars[i], Join("/sprites/achievementStars", i),
                     " (a star frame)");
    }
}

void CheckChallenges(const Data& data, Problems& problems) {
    // As with achievements, numbers are checked even while the switch is off and sprites only
    // while it is on. A reward may be 0, a score to reach may not.
    const bool on = data.general.challengesActive;
    problems.Require(!on || !data.challenges.empty(), "/challenges",
                     "must hold at least one challenge while /general/challengesActive is true");
    for (std::size_t i = 0; i < data.challenges.size(); ++i) {
        const Challenge& c = data.challenges[i];
        const std::string pointer = Join("/challenges", i);
        RequireAtLeast(problems, c.score, 1, Join(pointer, "score"));
        RequireAtLeast(problems, c.reward, 0, Join(pointer, "reward"));
        if (on) {
            RequireAsset(problems, c.image, Join(pointer, "image"), " (a sprite)");
        }
    }
    if (on) {
        RequireAsset(problems, data.sprites.challengeActive, "/sprites/challengeActive", " (a sprite)");
        RequireAsset(problems, data.sprites.challengeComplete, "/sprites/challengeComplete", " (a sprite)");
        RequireAsset(problems, data.sprites.challengeReward, "/sprites/challengeReward", " (a sprite)");
    }
}

void CheckLeaderboards(const Data& data, Problems& problems) {
    // The address is required even with the leaderboard off. back() runs only after IsWebAddress
    // has returned true, so it is never called on an empty string.
    const Leaderboards& boards = data.leaderboards;
    // Codes and numbers are appended to it as path segments.
    problems.Require(IsWebAddress(boards.webURL) && boards.webURL.back() == '/', "/leaderboards/webURL",
                     "must be an http:// or https:// address ending in '/'");
    // Score posts go out even with the leaderboard switched off, so the codes are checked either way.
    problems.Require(IsPlainToken(boards.privateCode, "-_"), "/leaderboards/privateCode",
                     "may only hold letters, digits, '-' and '_'");
    problems.Require(IsPlainToken(boards.publicCode, "-_"), "/leaderboards/publicCode",
                     "may only hold letters, digits, '-' and '_'");
    // The character tests above let an empty code through, so emptiness is refused here, and only
    // while the leaderboard is on.
    if (data.general.leaderboardActive) {
        const std::string why = " while /general/leaderboardActive is true";
        problems.Require(!boards.privateCode.empty(), "/leaderboards/privateCode", "must not be empty" + why);
        problems.Require(!boards.publicCode.empty(), "/leaderboards/publicCode", "must not be empty" + why);
        RequireAtLeast(problems, boards.scoreAmount, 1, "/leaderboards/scoreAmount");
    }
}

void CheckGifts(const Data& data, Problems& problems) {
    RequireAtLeast(problems, data.gifts.rewardAmount, 0, "/gifts/rewardAmount");
    // The countdown is set to minutes x 60 seconds as an int.
    const int minutes = data.gifts.durationInMinutes;
    // INT_MAX / 60 is 35791394, and 35791394 x 60 = 2147483640 still fits an int. One minute more
    // would give 2147483700, which does not.
    problems.Require(minutes >= 1 && minutes <= INT_MAX / 60, "/gifts/durationInMinutes",
                     "must be 1 to " + std::to_string(INT_MAX / 60) + Is(minutes));

    const DailyGifts& daily = data.dailyGifts;
    // The timeout is read back as an "hours:00" time of day.
    problems.Require(daily.rewardTimeout >= 0 && daily.rewardTimeout <= 23, "/dailyGifts/rewardTimeout",
                     "must be 0 to 23 hours" + Is(daily.rewardTimeout));
    // An empty list would pass the loop below without complaint, so it needs its own test.
    problems.Require(!daily.dailyRewardAmount.empty(), "/dailyGifts/dailyRewardAmount",
                     "must hold at least one day's amount");
    for (std::size_t i = 0; i < daily.dailyRewardAmount.size(); ++i) {
        RequireAtLeast(problems, daily.dailyRewardAmount[i], 0, Join("/dailyGifts/dailyRewardAmount", i));
    }
}

void CheckAdvertisements(const Data& data, Problems& problems) {
    const Advertisements& ads = data.advertisements;
    if (ads.testMode) {
        return; // the network's sample ids are used
    }
    // Completes RequireAsset's wording, which speaks of an asset, to tell the reader that an id is
    // wanted here.
    const char* why = " (an id, needed outside test mode)";
    if (ads.adBanner) {
        RequireAsset(problems, ads.androidAppID, "/advertisements/androidAppID", why);
        RequireAsset(problems, ads.androidBannerUnitID, "/advertisements/androidBannerUnitID", why);
    }
    if (ads.adInterstitials) {
        RequireAsset(problems, ads.androidInterstitialsUnitID, "/advertisements/androidInterstitialsUnitID",
                     why);
    }
    if (ads.adVideoReward) {
        RequireAsset(problems, ads.androidVideoRewardUnitID, "/advertisements/androidVideoRewardUnitID", why);
    }
}

void CheckNotifications(const Data& data, Problems& problems) {
    // With a count of 0 no index passes, so an empty options list is refused as well. The sign is
    // tested before the cast, which would turn -1 into a huge unsigned number.
    auto checkIndex = [&](int index, std::size_t count, const std::string& pointer) {
        problems.Require(index >= 0 && static_cast<std::size_t>(index) < count, pointer,
                         "must index /options (0 to " + std::to_string(static_cast<int>(count) - 1) + ")" +
                             Is(index));
    };
    checkIndex(data.dailyGiftNotifications.index, data.dailyGiftNotifications.options.size(),
               "/dailyGiftNotifications/index");
    checkIndex(data.reminderNotifications.index, data.reminderNotifications.options.size(),
               "/reminderNotifications/index");
    RequireAtLeast(problems, data.reminderNotifications.timeout, 0, "/reminderNotifications/timeout");
}

void CheckAudio(Data& data, Problems& problems) {
    if (data.general.soundsActive) {
        // The names come from the same kind of visit that Reader makes, so the pointer matches the
        // key in the file.
        VisitFields(data.sounds, [&](std::string_view name, const AudioClipPath& clip) {
            RequireAsset(problems, clip, Join("/sounds", name), " (a clip, sounds are on)");
        });
    }
    if (data.general.musicActive) {
        const Music& music = data.music;
        problems.Require(!music.gameMusic.empty(), "/music/gameMusic",
                         "must hold at least one clip while /general/musicActive is true");
        // Tracks are checked one by one because a list holding an empty path is not itself empty.
        for (std::size_t i = 0; i < music.gameMusic.size(); ++i) {
            RequireAsset(problems, music.gameMusic[i], Join("/music/gameMusic", i), " (a clip, music is on)");
        }
        RequireAsset(problems, music.menuMusic, "/music/menuMusic", " (a clip, music is on)");
        RequireAsset(problems, music.pauseMusic, "/music/pauseMusic", " (a clip, music is on)");
    }
}

void CheckSettings(const Data& data, Problems& problems) {
    const Settings& settings = data.settings;
    // For these five values 0 is accepted and only a negative number is refused.
    RequireAtLeast(problems, settings.bonusChance, 0, "/settings/bonusChance");
    RequireAtLeast(problems, settings.coinsToGetBonus, 0, "/settings/coinsToGetBonus");
    RequireAtLeast(problems, settings.continueChance, 0, "/settings/continueChance");
    RequireAtLeast(problems, settings.rateRewardAmount, 0, "/settings/rateRewardAmount");
    RequireAtLeast(problems, settings.socialRewardAmount, 0, "/settings/socialRewardAmount");
    // The store page is opened as market://details?id=<productName>.
    problems.Require(IsPlainToken(settings.productName, "._"), "/settings/productName",
                     "may only hold letters, digits, '.' and '_'");
    // An empty name passes the character test, so it is refused here, and only while rating is on.
    problems.Require(!settings.rateActive || !settings.productName.empty(), "/settings/productName",
                     "must not be empty while /settings/rateActive is true");
    const std::string web = "must be empty or start with https:// or http://";
    problems.Require(settings.facebookLink.empty() || IsWebAddress(settings.facebookLink),
                     "/settings/facebookLink", web);
    problems.Require(settings.twitterLink.empty() || IsWebAddress(settings.twitterLink),
                     "/settings/twitterLink", web);
    problems.Require(settings.instagramLink.empty() || IsWebAddress(settings.instagramLink),
                     "/settings/instagramLink", web);
}

// All checks run even after one has found a problem, and later findings are dropped, so this order
// settles which is reported. A check must therefore cope with values that an earlier one rejected,
// such as empty names or lists.
void CheckContent(Data& data, Problems& problems) {
    CheckNames(data, problems);
    CheckAchievements(data, problems);
    CheckChallenges(data, problems);
    CheckLeaderboards(data, problems);
    CheckGifts(data, problems);
    CheckAdvertisements(data, problems);
    CheckNotifications(data, problems);
    CheckAudio(data, problems);
    CheckSettings(data, problems);
}

// Follows the place in a document as a SAX parser walks it, to name the value where parsing stopped.
class PointerTracker : public nlohmann::json_sax<json> {
  public:
    // Joins one token per open container, outermost first; an object that has not had a key yet
    // adds nothing. It works after a stopped parse because the containers open at that point are
    // still in `levels`.
    std::string Pointer() const {
        std::string pointer;
        for (const Level& level : levels) {
            if (level.inArray) {
                pointer += "/" + std::to_string(level.index);
            } else if (level.keyed) {
                pointer += "/" + PointerToken(level.key);
            }
        }
        return pointer.empty() ? "/" : pointer;
    }

    // The values themselves are ignored and only their position counts. Returning true tells the
    // parser to go on.
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool key(string_t& name) override {
        // A key comes only inside an open object, so there is a level to write to. It stays until
        // the next key, so a failing value in an object is already named when parse_error is
        // called.
        levels.back().key = name;
        levels.back().keyed = true;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        // The failing value is the next element of an array: name its index.
        if (!levels.empty() && levels.back().inArray && levels.back().started) {
            // In [1, 1e400] the 1 left the index at 0, so it moves to 1 here. If the first element
            // fails, `started` is still false and 0 is already right.
            ++levels.back().index;
        }
        // Ends the parse without an exception and leaves the levels in place for Pointer().
        return false;
    }

  private:
    struct Level {
        bool inArray = false;
        bool started = false; // an array has had an element
        bool keyed = false;   // an object has had a key
        // Position of the current array element; stays 0 in an object.
        std::size_t index = 0;
        std::string key;
    };
    bool Value() {
        Next();
        return true;
    }
    bool Open(bool inArray) {
        // Must come before the push, so that a nested container counts as an element of its parent
        // and not of itself.
        Next();
        levels.push_back({inArray, false, false, 0, {}});
        return true;
    }
    bool Close() {
        // The parser reports an end only for a container it has opened, so there is a level to
        // remove.
        levels.pop_back();
        return true;
    }
    // A new element of the enclosing array.
    void Next() {
        if (!levels.empty() && levels.back().inArray) {
            // The first element keeps index 0 and only sets `started`; each further one adds 1, so
            // the third has index 2.
            if (levels.back().started) {
                ++levels.back().index;
            }
            levels.back().started = true;
        }
    }
    // The containers open at the moment, innermost last.
    std::vector<Level> levels;
};

std::string PointerOfFailure(const std::string& text) {
    PointerTracker tracker;
    // A second pass over the text, made only for the place. Its result can be dropped because the
    // caller already knows that the text does not parse.
    json::sax_parse(text, &tracker);
    return tracker.Pointer();
}

// 1-based line and column of the byte a parser stopped at (its 1-based count of bytes read).
std::string LineAndColumn(const std::string& text, std::size_t byte) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

bool LoadData(const nlohmann::json& json, Data& out, DataProblem& problem) {
    try {
        Problems problems;
        // Filled in place of `out`, so a failure at any stage leaves the caller's record as it
        // was.
        Data loaded;
        Reader reader(problems);
        reader.Read(json, "", loaded);
        // A record that was read only in part still holds defaults, which the checks would wrongly
        // judge as content.
        if (!problems.Any()) {
            CheckContent(loaded, problems);
        }
        if (problems.Any()) {
            problem = problems.First();
            return false;
        }
        out = std::move(loaded);
        // Clears what an earlier failed call may have left in the caller's object.
        problem = {};
        return true;
    } catch (const std::exception& e) {
        // An exception carries no pointer, so the whole file is named as the place.
        problem = {"/", std::string("configuration could not be read: ") + e.what()};
        return false;
    }
}

bool LoadData(const nlohmann::json& json, Data& out, std::string& error) {
    DataProblem problem;
    const bool ok = LoadData(json, out, problem);
    // Success empties the caller's text. A failure gives a line such as "/gifts/rewardAmount: must
    // be at least 0 (is -5)".
    error = ok ? "" : problem.pointer + ": " + problem.message;
    return ok;
}

bool LoadDataFile(const std::filesystem::path& root, const std::filesystem::path& file, Data& out,
                  DataProblem& problem) {
    try {
        std::string text;
        std::string why;
        if (!platform::ReadResourceFile(root, file, text, why)) {
            problem = {"/", why};
            return false;
        }
        // The parser would refuse a blank file too, but as a syntax error; this gives the plainer
        // reason.
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
            problem = {"/", "is empty"};
            return false;
        }
        // Declared outside the inner try so that the parsed value is still there for LoadData.
        nlohmann::json json;
        try {
            json = nlohmann::json::parse(text);
        } catch (const nlohmann::json::parse_error& e) {
            // The parser's own message quotes the file's text, which may hold codes: give the place only.
            problem = {"/", "not valid JSON (at " + LineAndColumn(text, e.byte) + ")"};
            return false;
        } catch (const nlohmann::json::out_of_range&) {
            // A number beyond a double (1e400): the parser gives no place, so find the value's pointer.
            problem = {PointerOfFailure(text), "number out of range"};
            return false;
        }
        // From here on problems carry the pointer of a field, and LoadData sets `problem` on
        // success as well as on failure.
        return LoadData(json, out, problem);
    } catch (const std::exception& e) {
        // Covers exceptions from reading the file and those from the parser that the inner
        // handlers do not take.
        problem = {"/", std::string("could not be read: ") + e.what()};
        return false;
    }
}

bool LoadDataFile(const std::filesystem::path& file, Data& out, std::string& error) {
    DataProblem problem;
    const bool ok = LoadDataFile(file.parent_path(), file, out, problem);
    // Puts the path in front of the two parts, since the pointer alone does not tell which file is
    // meant.
    error = ok ? "" : file.string() + ": " + problem.pointer + ": " + problem.message;
    return ok;
}

} // namespace velmora
