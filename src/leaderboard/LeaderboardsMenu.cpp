#include "leaderboard/LeaderboardsMenu.h"

#include "config/Initialization.h"
#include "config/SavedData.h"
#include "leaderboard/LeaderboardReply.h"
#include "menus/MenuState.h"
#include "menus/NoInternetConnection.h"
#include "run/Highscore.h"
#include "run/Tools.h"

#include "platform/animation/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/routine/HttpAwait.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/HttpClient.h"
#include "platform/services/UrlEscape.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace velmora {

namespace {
const platform::Registration<LeaderboardsMenu> registration{
    "LeaderboardsMenu", [](auto& t) {
        t.Reset(&LeaderboardsMenu::ResetClassState);
        t.Field("list", &LeaderboardsMenu::list);
        t.Field("playerScore", &LeaderboardsMenu::playerScore);
        t.Field("loading", &LeaderboardsMenu::loading);
        t.Op("LoadData", &LeaderboardsMenu::LoadData);
        t.Op("OpenMenu", &LeaderboardsMenu::OpenMenu);
    }};

using Entry = LeaderboardsMenu::LeadHighscore;

// "PlayerID" stays -1, so the next LoadData tries again.
constexpr const char* kPutOff = "<b>(Leaderboards)</b> Registration put off until the next start";

// A request that cannot be sent (no HTTP service) is a finished, failed one.
platform::HttpRequest Get(const std::string& url) {
    platform::Engine* engine = platform::Engine::Current();
    if (engine == nullptr || engine->services.http == nullptr) {
        return platform::HttpRequest();
    }
    return engine->services.http->Get(url);
}

bool Failed(const platform::HttpResult& result) {
    return result.isNetworkError || result.isHttpError;
}

void LogDownloadError(const platform::HttpResult& result) {
    if (platform::Engine* engine = platform::Engine::Current()) {
        engine->log.Info("Error downloading: " + result.error);
    }
}

std::string OneEntryUrl(int key) {
    return LeaderboardsMenu::webURL + Initialization::Config().leaderboards.publicCode + "/pipe-get/" +
           std::to_string(key);
}

std::string WriteUrl(int key, int score, const std::string& username) {
    return LeaderboardsMenu::webURL + Initialization::Config().leaderboards.privateCode + "/add/" +
           std::to_string(key) + "/" + std::to_string(score) + "/0/" + platform::EscapeUrl(username);
}

void SetText(platform::Node& row, std::size_t child, std::string text, bool plain = false) {
    platform::Node* node = row.Child(child);
    platform::Text* widget = node != nullptr ? node->Get<platform::Text>() : nullptr;
    if (widget != nullptr) {
        // Names come from other players: never read them as markup.
        widget->richText = widget->richText && !plain;
        widget->SetText(std::move(text));
    }
}

void SetRow(platform::Node& row, const Entry& entry) {
    SetText(row, 0, std::to_string(static_cast<long long>(entry.place) + 1) + ".");
    SetText(row, 1, LeaderboardReply::DisplayName(entry.username, LeaderboardsMenu::kNameLength), true);
    SetText(row, 2, std::to_string(entry.score));
}

// What a one-entry read says about a key.
enum class KeyState { Free, Taken, Unknown };

KeyState StateOf(const platform::HttpResult& result) {
    if (result.isNetworkError || (result.isHttpError && result.status != 404)) {
        return KeyState::Unknown;
    }
    if (result.isHttpError || result.text.find_first_not_of(" \t\r\n") == std::string::npos) {
        return KeyState::Free;
    }
    return LeaderboardReply::ParseFirst(result.text) ? KeyState::Taken : KeyState::Unknown;
}

} // namespace

void LeaderboardsMenu::RefreshWebURL() {
    const platform::Engine* engine = platform::Engine::Current();
    webURL = engine != nullptr && !engine->services.leaderboardUrl.empty()
                 ? engine->services.leaderboardUrl
                 : Initialization::Config().leaderboards.webURL;
    // Codes and paths are appended to it.
    if (!webURL.empty() && webURL.back() != '/') {
        webURL += '/';
    }
}

void LeaderboardsMenu::OnCreate() {
    RefreshWebURL();
    // Looked up at creation: the start screen may load the list before this screen's first activation.
    platform::Parts parts(*this);
    panel = parts.Get<MenuState>("");
    if (parts.Field(list, "list") != nullptr) {
        container = parts.Child(*list, 0);
        if (container != nullptr) {
            containerRect = parts.Get<platform::Rect>(*container, "");
            parts.Child(*container, 0); // the row template
        }
    }
    if (parts.Field(playerScore, "playerScore") != nullptr) {
        for (std::size_t i = 0; i < 3; ++i) {
            if (platform::Node* text = parts.Child(*playerScore, i)) {
                parts.Get<platform::Text>(*text, "");
            }
        }
    }
    if (parts.Field(loading, "loading") != nullptr) {
        loadingText = parts.Get<platform::Text>(*loading, "");
    }
}

void LeaderboardsMenu::OnStart() {
    loading->SetActive(true);
    // The player's own row, an empty bar until it is loaded, shows with its texts.
    playerScore->SetActive(false);
    for (std::size_t i = 0; i < 3; ++i) {
        playerScore->Child(i)->SetActive(false);
    }
}

void LeaderboardsMenu::LoadData() {
    if (!IsEnabled()) {
        return; // off: a part is missing
    }
    if (!Initialization::isConnected || !Initialization::Config().general.leaderboardActive) {
        return;
    }
    RefreshWebURL();
    StartRoutine(LoadOrSayUnavailable(SavedData::GetInt(SavedData::kPlayerId) != -1));
}

platform::Routine LeaderboardsMenu::LoadOrSayUnavailable(bool registered) {
    if (registered) {
        co_await Load();
    } else {
        co_await Add();
    }
    // A finished load hides the loading line; still shown, the sequence failed and would never end it.
    if (!loading->ActiveSelf()) {
        co_return;
    }
    // Optional: a loading line without its pulse just shows the words.
    if (auto* animation = loading->Get<platform::Animation>()) {
        animation->Stop(); // the pulse says "still loading"
    }
    loadingText->color.a = 1.0f;
    loadingText->SetTextId(kUnavailable);
}

void LeaderboardsMenu::OpenMenu() {
    if (!Initialization::isConnected) {
        NoInternetConnection::ShowPanel();
        return;
    }
    if (!IsEnabled()) {
        return;
    }
    panel->OpenMenu();
}

void LeaderboardsMenu::UpdateLeaderboards() {
    const int key = SavedData::GetInt(SavedData::kPlayerId);
    // -1 is not registered and 0 is what a reset leaves: neither is this player's entry.
    if (key < 1) {
        return;
    }
    RefreshWebURL();
    // Sent and not awaited: a lost post is simply missing on the service.
    Get(WriteUrl(key, Highscore::GetHighscore(), SavedData::GetString(SavedData::kUsername)));
}

platform::Routine LeaderboardsMenu::Add() {
    if (!SavedData::KeepsProgress()) {
        // A key this session could not store would register the player anew at every launch.
        Tools::DisplayLog("<b>(Leaderboards)</b> Progress is not saved: registration waits for a start "
                          "that can save it");
        co_await Load();
        co_return;
    }
    const Leaderboards config = Initialization::Config().leaderboards; // a copy, held across the waits
    const std::string username = SavedData::GetString(SavedData::kUsername);
    const platform::HttpResult whole = co_await Get(webURL + config.publicCode + "/pipe/");
    // A failed read says nothing about which keys are taken: register at a later launch.
    if (Failed(whole)) {
        LogDownloadError(whole);
        co_return;
    }
    const std::size_t pieces = LeaderboardReply::PieceCount(whole.text);
    int key = static_cast<int>(std::min<std::size_t>(pieces, INT_MAX - kRegisterTries));
    for (int tries = 0; tries < kRegisterTries; ++tries, ++key) {
        // The list may have gaps or another player may have registered since: take only a free key.
        const KeyState before = StateOf(co_await Get(OneEntryUrl(key)));
        if (before == KeyState::Unknown) {
            Tools::DisplayLog(kPutOff);
            co_return;
        }
        if (before == KeyState::Taken) {
            continue;
        }
        co_await Get(WriteUrl(key, 0, username));
        // Two players who found the same key free both write it; the later write's name stays, and the
        // other player registers at their next start. One attempt posts one entry at most: a service
        // whose read disagrees with every write must not gain a row for each.
        co_await platform::Seconds(kRegisterCheckDelay);
        const platform::HttpResult check = co_await Get(OneEntryUrl(key));
        const std::optional<Entry> entry =
            Failed(check) ? std::nullopt : LeaderboardReply::ParseFirst(check.text);
        if (!entry || !LeaderboardReply::SameName(entry->username, username)) {
            Tools::DisplayLog(kPutOff); // the write did not arrive, or another name holds the key
            co_return;
        }
        SavedData::SetInt(SavedData::kPlayerId, key);
        Tools::DisplayLog("New player id added: " + std::to_string(key));
        co_await Load();
        co_return;
    }
    Tools::DisplayLog(kPutOff);
}

platform::Routine LeaderboardsMenu::Load() {
    const Leaderboards config = Initialization::Config().leaderboards; // a copy, held across the waits
    const platform::HttpResult top =
        co_await Get(webURL + config.publicCode + "/pipe/" + std::to_string(config.scoreAmount));
    if (Failed(top)) {
        LogDownloadError(top);
        co_return;
    }
    std::vector<Entry> entries;
    if (!LeaderboardReply::ParseList(top.text, entries)) {
        co_return;
    }
    // The first row stands in for the template at a later load; a load that showed no rows left none.
    platform::Node* rowTemplate = container->Child(std::size_t{0});
    if (rowTemplate == nullptr) {
        co_return;
    }
    for (std::size_t i = container->ChildCount(); i > 1; --i) {
        container->Child(i - 1)->Remove();
    }
    // The list shows at most the entries asked for, whatever the reply holds.
    const std::size_t shown =
        std::min(entries.size(), static_cast<std::size_t>(std::max(config.scoreAmount, 0)));
    for (std::size_t i = 0; i < shown; ++i) {
        platform::Node& row = platform::Instantiate(*rowTemplate, *container);
        SetRow(row, entries[i]);
        row.SetActive(true); // the template may be kept hidden
    }
    rowTemplate->Remove();
    LayOut(*container, static_cast<int>(shown), config.scoreAmount);

    const int key = SavedData::GetInt(SavedData::kPlayerId);
    if (key < 1) {
        loading->SetActive(false); // not registered: the board without a row of the player's own
        co_return;
    }
    const platform::HttpResult own = co_await Get(OneEntryUrl(key));
    const std::optional<Entry> player = LeaderboardReply::ParseFirst(own.text);
    if (!player) {
        co_return;
    }
    // Another player who registered at the same moment may have taken the key after our check. While
    // neither of us has a score on it, register again rather than show (and later post to) their entry.
    const std::string username = SavedData::GetString(SavedData::kUsername);
    if (!registeredAgain && player->score == 0 && Highscore::GetHighscore() == 0 &&
        !LeaderboardReply::SameName(player->username, username)) {
        registeredAgain = true;
        SavedData::SetInt(SavedData::kPlayerId, -1);
        co_await Add();
        co_return;
    }
    SetRow(*playerScore, *player);
    playerScore->SetActive(true);
    for (std::size_t i = 0; i < 3; ++i) {
        playerScore->Child(i)->SetActive(true);
    }
    HighlightOwnRow(*container, player->place);
    Tools::DisplayLog("<b>(Leaderboards)</b> Player score loaded. Leaderboards finished");
    if (player->place == 0) {
        Tools::AchievementIncrease("Best Of The Best!");
    }
    if (player->place >= 0 && player->place <= 4) {
        Tools::AchievementIncrease("One Of The Best!");
    }
    if (player->place >= 0 && player->place <= 9) {
        Tools::AchievementIncrease("Out Of Noob League!");
    }
    loading->SetActive(false);
}

void LeaderboardsMenu::HighlightOwnRow(platform::Node& container, int place) {
    const std::string placeText = std::to_string(static_cast<long long>(place) + 1) + ".";
    for (std::size_t i = 0; i < container.ChildCount(); ++i) {
        platform::Node& row = *container.Child(i);
        platform::Node* placeNode = row.Child(std::size_t{0});
        auto* text = placeNode != nullptr ? placeNode->Get<platform::Text>() : nullptr;
        if (row.IsRemoved() || text == nullptr || text->text != placeText) {
            continue;
        }
        for (std::size_t child = 0; child < 3 && child < row.ChildCount(); ++child) {
            if (auto* widget = row.Child(child)->Get<platform::Text>()) {
                widget->color = kOwnRowColor;
                widget->bold = true;
            }
        }
    }
}

void LeaderboardsMenu::LayOut(platform::Node& container, int n, int scoreAmount) {
    platform::Rect* rect = containerRect;
    const int a = scoreAmount;
    if (n < a) {
        rect->SetSizeDelta({0.0f, kRowHeight * static_cast<float>(n) + 50.0f});
        container.SetWorldPosition({0.0f, -static_cast<float>(n), 0.0f});
    } else {
        rect->SetSizeDelta({0.0f, kRowHeight * static_cast<float>(a) + 50.0f});
        container.SetWorldPosition({0.0f, -kRowHeight * static_cast<float>(a), 0.0f});
    }
    rect->pivot = {0.5f, n <= 6 ? 1.0f : 0.0f};
    // Rows from the top edge down, below the template's slot; the removed template is still counted here.
    const platform::Rect::Box box = rect->LocalBox();
    int index = 0;
    for (std::size_t i = 0; i < container.ChildCount(); ++i) {
        platform::Node* row = container.Child(i);
        if (row->IsRemoved()) {
            continue;
        }
        row->localPosition.x = 0.0f;
        row->localPosition.y = box.top - kRowHeight * (static_cast<float>(index) + 0.5f);
        ++index;
    }
}

void LeaderboardsMenu::ResetClassState() {
    webURL.clear();
}

} // namespace velmora
