/*
 * Each link button follows one path: the address goes to the engine's opener, and only when that
 * returns true does control reach the payout, which checks the link's saved flag and hands coins
 * and flag to Rewards together. The link number 0, 1 or 2 indexes the keys, the marks and their
 * field names alike. The saved flags are the only record of what was paid, and start-up reads them
 * to choose the marks to open.
 */
#include "progression/Social.h"

#include "config/Initialization.h"
#include "config/SavedData.h"
#include "menus/Mark.h"
#include "menus/Notice.h"
#include "progression/Rewards.h"
#include "run/Tools.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/AddressOpener.h"
#include "platform/ui/Text.h"

#include <string>

namespace velmora {

namespace {
// GetReward can be called by name as well as from Open, so it makes its own checks of the panel,
// the setting and the range of n.
const platform::Registration<Social> registration{"Social", [](auto& t) {
                                                      t.Field("facebookMark", &Social::facebookMark);
                                                      t.Field("twitterMark", &Social::twitterMark);
                                                      t.Field("instagramMark", &Social::instagramMark);
                                                      t.Field("notice", &Social::notice);
                                                      t.Op("OpenFacebook", &Social::OpenFacebook);
                                                      t.Op("OpenTwitter", &Social::OpenTwitter);
                                                      t.Op("OpenInstagram", &Social::OpenInstagram);
                                                      t.Op("GetReward", &Social::GetReward);
                                                  }};

// The order must match MarkOf and the names in OnStart, or a link would pay under another link's
// flag. A flag reads 0 until its reward is paid and 1 afterwards.
constexpr const char* kKeys[] = {SavedData::kFacebookReward, SavedData::kTwitterReward,
                                 SavedData::kInstagramReward};
} // namespace

// A missing engine or opener gives false, just as a refused address does, so Open handles all
// three in the same way.
bool Social::OpenAddress(const std::string& address) {
    platform::Engine* engine = platform::Engine::Current();
    return engine != nullptr && engine->services.opener != nullptr && engine->services.opener->Open(address);
}

void Social::Open(int n, const std::string& address) {
    if (!IsEnabled()) {
        return; // off: a mark is missing
    }
    if (!OpenAddress(address)) {
        Tools::DisplayLog("<b>(Social)</b> Could not open " + address + ".");
        if (notice != nullptr) {
            notice->Show("social.open_failed");
        }
        return;
    }
    // This runs after each successful opening. From the second one on, GetReward finds the flag
    // set and returns, so the link keeps working without paying again.
    GetReward(n);
}

// The two halves are independent: a mark without a label still opens, and one without a Mark
// component still gets its number.
void Social::ShowMarkAmount(platform::Node* mark, int amount) {
    if (mark == nullptr) {
        return;
    }
    // The amount is the first child of the mark's first child.
    platform::Node* holder = mark->Child(size_t{0});
    platform::Node* label = holder != nullptr ? holder->Child(size_t{0}) : nullptr;
    if (auto* text = label != nullptr ? label->Get<platform::Text>() : nullptr) {
        text->text = std::to_string(amount);
    }
    if (auto* m = mark->Get<Mark>()) {
        m->OpenMark();
    }
}

void Social::CloseMarkOf(platform::Node* mark) {
    if (auto* m = mark != nullptr ? mark->Get<Mark>() : nullptr) {
        m->CloseMark();
    }
}

// There is no range check here: n must be 0 to 2. The loops in OnStart stay inside that, and
// GetReward tests n before it calls this.
platform::Node* Social::MarkOf(int n) const {
    platform::Node* const marks[] = {facebookMark, twitterMark, instagramMark};
    return marks[n];
}

void Social::OnStart() {
    platform::Parts parts(*this);
    const char* const fields[] = {"facebookMark", "twitterMark", "instagramMark"};
    // The loop goes on past a missing mark, so each one passes through the lookup before Found is
    // asked for the result.
    for (int n = 0; n < 3; ++n) {
        if (platform::Node* mark = parts.Field(MarkOf(n), fields[n])) {
            parts.Get<Mark>(*mark, "");
        }
    }
    if (!parts.Found()) {
        return; // logged, and the panel is off
    }
    const Settings& settings = Initialization::Config().settings;
    // With rewards switched off no mark opens, but the links still do, because Open does not look
    // at this setting.
    if (!settings.getSocialReward) {
        return;
    }
    for (int n = 0; n < 3; ++n) {
        if (SavedData::GetInt(kKeys[n]) == 0) {
            ShowMarkAmount(MarkOf(n), settings.socialRewardAmount);
        }
    }
}

void Social::OpenFacebook() {
    Open(0, Initialization::Config().settings.facebookLink);
}

void Social::OpenTwitter() {
    Open(1, Initialization::Config().settings.twitterLink);
}

void Social::OpenInstagram() {
    Open(2, Initialization::Config().settings.instagramLink);
}

void Social::GetReward(int n) {
    if (!IsEnabled()) {
        return;
    }
    const Settings& settings = Initialization::Config().settings;
    // The range test has to come before kKeys[n] is read below.
    if (!settings.getSocialReward || n < 0 || n > 2) {
        return;
    }
    if (SavedData::GetInt(kKeys[n]) != 0) {
        return;
    }
    CloseMarkOf(MarkOf(n));
    // Recorded as paid in the write that announces the coins: nothing can pay a link twice or lose it.
    Rewards::ShowReward(settings.socialRewardAmount, {{kKeys[n], 1}});
}

} // namespace velmora
