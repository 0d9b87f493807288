#include "leaderboard/LeaderboardsMenu.h"

#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<LeaderboardsMenu> registration{
    "LeaderboardsMenu", [](auto& t) {
        t.Field("list", &LeaderboardsMenu::list);
        t.Field("playerScore", &LeaderboardsMenu::playerScore);
        t.Field("loading", &LeaderboardsMenu::loading);
        t.Op("LoadData", &LeaderboardsMenu::LoadData);
        t.Op("OpenMenu", &LeaderboardsMenu::OpenMenu);
    }};
} // namespace

void LeaderboardsMenu::LoadData() {}

void LeaderboardsMenu::OpenMenu() {}

void LeaderboardsMenu::UpdateLeaderboards() {}

platform::Routine LeaderboardsMenu::Add() {
    co_return;
}

platform::Routine LeaderboardsMenu::Load() {
    co_return;
}

void LeaderboardsMenu::OnStart() {}

} // namespace velmora
