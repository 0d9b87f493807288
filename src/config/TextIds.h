#pragma once

#include <string>
#include <string_view>

namespace platform {
class Text;
} // namespace platform

namespace velmora {

// The text ids of the things the configuration and the vehicle templates name: an achievement, a challenge
// or a vehicle is known by its name ("Around The World!"), which stays the stored key; its texts are looked
// up as "achievement.around_the_world.title", ".description", "vehicle.hatchback".
struct TextIds {
    // Lower case, every run of other characters than letters and digits one '_', none at the ends.
    static std::string Slug(std::string_view name);
    static std::string AchievementTitle(std::string_view name) {
        return "achievement." + Slug(name) + ".title";
    }
    static std::string AchievementDescription(std::string_view name) {
        return "achievement." + Slug(name) + ".description";
    }
    static std::string ChallengeTitle(std::string_view name) { return "challenge." + Slug(name) + ".title"; }
    static std::string ChallengeDescription(std::string_view name) {
        return "challenge." + Slug(name) + ".description";
    }
    static std::string Vehicle(std::string_view name) { return "vehicle." + Slug(name); }
    // Shows the id's text, or `fallback` (the configuration's own words) when no table has the id: a
    // configuration may name things the tables do not know yet.
    static void Show(platform::Text& widget, const std::string& id, std::string fallback);
};

} // namespace velmora
