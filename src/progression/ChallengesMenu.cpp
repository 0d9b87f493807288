#include "progression/ChallengesMenu.h"

#include "config/Initialization.h"
#include "config/SavedData.h"
#include "config/TextIds.h"
#include "menus/MainMenu.h"
#include "progression/ListPager.h"
#include "progression/NodeContent.h"
#include "progression/Rewards.h"
#include "run/Highscore.h"
#include "run/Tools.h"

#include "platform/scene/Instantiate.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"

namespace velmora {

namespace {
const platform::Registration<ChallengesMenu> registration{"ChallengesMenu", [](auto& t) {
                                                              t.Reset(&ChallengesMenu::ResetClassState);
                                                              t.Field("list", &ChallengesMenu::list);
                                                              t.Op("StartChallenge",
                                                                   &ChallengesMenu::StartChallenge);
                                                              t.Op("Reward", &ChallengesMenu::Reward);
                                                          }};

constexpr float kRowHeight = 40.0f;
} // namespace

ChallengesMenu::~ChallengesMenu() {
    if (instance == this) {
        instance = nullptr;
    }
}

void ChallengesMenu::OnCreate() {
    instance = this;
}

const Challenge* ChallengesMenu::Selected() {
    const std::vector<Challenge>& challenges = Initialization::Config().challenges;
    int i = Tools::challengeNumber;
    return i >= 0 && i < static_cast<int>(challenges.size()) ? &challenges[static_cast<size_t>(i)] : nullptr;
}

void ChallengesMenu::OnStart() {
    platform::Parts parts(*this);
    platform::Rect* rect = nullptr;
    if (parts.Field(list, "list") != nullptr) {
        rect = parts.Get<platform::Rect>(*list, "");
        // The item template: every row is a copy of it.
        if (platform::Node* item = parts.Child(*list, 0)) {
            parts.Get<platform::Image>(*item, "Image");
            parts.Get<platform::Text>(*item, "Name");
            parts.Get<platform::Image>(*item, "State");
            parts.Get<platform::Button>(*item, "State");
        }
    }
    if (!parts.Found()) {
        return;
    }
    const Data& data = Initialization::Config();
    int count = static_cast<int>(data.challenges.size());
    rect->height = kRowHeight * static_cast<float>(count) + kRowHeight;
    if (!data.general.challengesActive || count == 0) {
        return;
    }
    platform::Node& item = *list->Child(size_t{0});
    item.name = data.challenges[0].name;
    for (int i = 1; i < count; ++i) {
        platform::Instantiate(item, *list).name = data.challenges[static_cast<size_t>(i)].name;
        FillItem(i);
    }
    FillItem(0);
    if (auto* pager = GetNode().Get<ListPager>()) {
        pager->Refresh();
    }
}

void ChallengesMenu::SpritesShown(
    const std::function<void(const platform::Node&, const std::string&)>& show) const {
    platform::Node* item = list != nullptr && list->ChildCount() > 0 ? list->Child(size_t{0}) : nullptr;
    if (item == nullptr) {
        return;
    }
    const Data& data = Initialization::Config();
    if (platform::Node* image = item->Child("Image")) {
        for (const Challenge& challenge : data.challenges) {
            show(*image, challenge.image);
        }
    }
    if (platform::Node* state = item->Child("State")) {
        for (const std::string* sprite : {&data.sprites.challengeActive, &data.sprites.challengeReward,
                                          &data.sprites.challengeComplete}) {
            show(*state, *sprite);
        }
    }
}

void ChallengesMenu::FillItem(int i) {
    const std::vector<Challenge>& challenges = Initialization::Config().challenges;
    // Off (a part is missing): there are no rows to fill.
    if (!IsEnabled() || i < 0 || i >= static_cast<int>(challenges.size()) ||
        i >= static_cast<int>(list->ChildCount())) {
        return;
    }
    const Challenge& challenge = challenges[static_cast<size_t>(i)];
    const Sprites& sprites = Initialization::Config().sprites;
    // Every row is a copy of the template, whose parts were found at the first activation.
    platform::Node& item = *list->Child(static_cast<size_t>(i));
    item.Child("Image")->Get<platform::Image>()->sprite = challenge.image;
    TextIds::Show(*item.Child("Name")->Get<platform::Text>(), TextIds::ChallengeTitle(challenge.name),
                  challenge.name);
    // A row may also say what the goal is.
    if (auto* description = item.Child("Description") != nullptr
                                ? item.Child("Description")->Get<platform::Text>()
                                : nullptr) {
        TextIds::Show(*description, TextIds::ChallengeDescription(challenge.name), challenge.description);
    }
    ShowReward(&item, challenge);
    platform::Node& state = *item.Child("State");
    platform::Image& stateImage = *state.Get<platform::Image>();
    stateImage.sprite = sprites.challengeActive;
    if (SavedData::GetInt(SavedData::ChallengeKey(challenge.name)) != 1) {
        return;
    }
    bool waiting =
        challenge.giveReward && SavedData::GetInt(SavedData::ChallengeRewardKey(challenge.name)) != 1;
    stateImage.sprite = waiting ? sprites.challengeReward : sprites.challengeComplete;
    platform::Button& button = *state.Get<platform::Button>();
    button.interactable = waiting;
    // Switched off as well, so that a press on the picture falls through to the row.
    button.SetEnabled(waiting);
}

void ChallengesMenu::ShowReward(platform::Node* holder, const Challenge& challenge) {
    platform::Node* reward = holder != nullptr ? holder->Child("Reward") : nullptr;
    if (reward == nullptr) {
        return;
    }
    const bool pays = challenge.giveReward && challenge.reward > 0;
    reward->SetActive(pays);
    platform::Node* amount = reward->Child("Amount");
    if (auto* text = amount != nullptr ? amount->Get<platform::Text>() : nullptr) {
        text->SetText(std::to_string(challenge.reward));
    }
}

void ChallengesMenu::StartChallenge() {
    // Without a selection there is nothing to play (and nothing to index the list with).
    if (Selected() == nullptr) {
        Tools::DisplayLog("<b>(Challenges)</b> No challenge selected.");
        return;
    }
    Tools::challengeMode = true;
    Highscore::UpdateText();
    // The run drives the vehicle the player owns, not a silhouette on show in the garage.
    MainMenu::ShowSelectedVehicle();
}

void ChallengesMenu::Reward() {
    const Challenge* challenge = Selected();
    // Pays only a completed challenge that carries a reward not yet collected: the selection outlives
    // scene loads and may point anywhere by now. A list that is off (a part is missing) pays nothing; the
    // reward stays to be collected.
    if (!IsEnabled() || challenge == nullptr || !challenge->giveReward ||
        SavedData::GetInt(SavedData::ChallengeKey(challenge->name)) != 1 ||
        SavedData::GetInt(SavedData::ChallengeRewardKey(challenge->name)) == 1) {
        return;
    }
    // Recorded as collected in the write that announces the coins.
    Rewards::ShowReward(challenge->reward, {{SavedData::ChallengeRewardKey(challenge->name), 1}});
    FillItem(Tools::challengeNumber);
}

void ChallengesMenu::ResetClassState() {
    instance = nullptr;
}

} // namespace velmora
