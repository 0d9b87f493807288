/*
 * Runs the garage on the main menu: it puts the selected vehicle on the road, steps through the
 * others and sells the locked ones. The loaded templates are the source of everything shown. Each
 * step picks a template by index, reads its price, paints it black if it is locked, and only then
 * copies it under the traffic node. Saved data holds the purchases and the last unlocked
 * selection, so browsing a locked vehicle leaves the stored choice alone. Class-level pointers let
 * code without a menu at hand reach the current one, and they stay null when a required part is
 * missing.
 */
#include "menus/MainMenu.h"

#include "audio/GameSounds.h"
#include "config/Initialization.h"
#include "config/SavedData.h"
#include "config/TextIds.h"
#include "menus/DisplayCar.h"
#include "menus/Notice.h"
#include "menus/Shake.h"
#include "menus/StartMenu.h"
#include "progression/ExitMenu.h"
#include "progression/Wallet.h"
#include "run/PlayerController.h"
#include "run/Tools.h"

#include "platform/animation/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Node.h"
#include "platform/scene/Parts.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace velmora {

namespace {
std::string UpperCase(std::string name) {
    // The cast to unsigned char matters: toupper on a negative char is undefined behaviour. Case
    // changes byte by byte, so the length stays the same.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

const platform::Registration<MainMenu> registration{"MainMenu", [](auto& t) {
                                                        t.Reset(&MainMenu::ResetClassState);
                                                        t.Field("exit", &MainMenu::exit);
                                                        t.Field("traffic", &MainMenu::traffic);
                                                        t.Field("play", &MainMenu::play);
                                                        t.Field("buy", &MainMenu::buy);
                                                        t.Field("previous", &MainMenu::previous);
                                                        t.Field("next", &MainMenu::next);
                                                        t.Field("vehicleName", &MainMenu::vehicleName);
                                                        t.Op("Play", &MainMenu::Play);
                                                        t.Field("missing", &MainMenu::missing);
                                                        t.Op("Buy", &MainMenu::Buy);
                                                        t.Op("BeforeCar", &MainMenu::BeforeCar);
                                                        t.Op("NextCar", &MainMenu::NextCar);
                                                    }};

constexpr const char* kVehiclesPath = "Game/Prefab/Player";
// The images of a vehicle that take its colour (a silhouette is all black).
constexpr std::array<const char*, 4> kColouredParts{"Vehicle/Body", "Vehicle/Wheel LB", "Vehicle/Wheel RB",
                                                    "Vehicle/Wheel RF"};
// The arrow's icon: the image under its label.
platform::Image* Icon(const platform::Node& arrow) {
    const platform::Node* icon = arrow.Find("Label/Icon");
    return icon != nullptr ? icon->Get<platform::Image>() : nullptr;
}
} // namespace

// Clears the pointers only if they are this menu's own; a menu created before this one is
// destroyed keeps its registration.
MainMenu::~MainMenu() {
    if (instance == this) {
        instance = nullptr;
        mainMenu = nullptr;
    }
}

void MainMenu::OnCreate() {
    // Optional: a notice that this session's progress cannot be stored (a read-only or unusable store).
    if (platform::Node* notice = GetNode().Child("Not Saved")) {
        notice->SetActive(!SavedData::KeepsProgress());
    }
    platform::Parts parts(*this);
    parts.Field(exit, "exit");
    parts.Field(traffic, "traffic");
    parts.Field(play, "play");
    if (parts.Field(buy, "buy") != nullptr) {
        priceText = parts.Get<platform::Text>(*buy, "Price");
    }
    if (!parts.Found()) {
        return; // no garage: no vehicle on the road, and the menu's controls do nothing
    }
    // Published only once the required parts are found, so the static calls can take a non-null
    // instance as a menu with its price text, buttons and traffic node in place.
    instance = this;
    mainMenu = &GetNode();
}

void MainMenu::OnStart() {
    // The balance noted by Play is class-level and outlives the scene, so a restart keeps it while
    // any other arrival at the menu starts from 0.
    if (!StartMenu::restarted) {
        startCoins = 0;
    }
    openMenu = false;
    // A vehicle's position in this list is its identity in saved data, both for the selection and
    // for the purchase keys. A change in the order would attach stored purchases to other
    // vehicles.
    playerVehicles = GetEngine().resources.LoadAll(kVehiclesPath);
    selectedVehicle = SavedData::GetInt(SavedData::kSelectedVehicle);
    if (playerVehicles.empty()) {
        Tools::DisplayLog("<b>(Garage)</b> No vehicles under " + std::string(kVehiclesPath) + ".");
        return;
    }
    // A vehicle removed in an update leaves its index behind; the first vehicle takes its place.
    if (Vehicle(selectedVehicle) == nullptr) {
        Tools::DisplayLog("<b>(Garage)</b> Stored vehicle " + std::to_string(selectedVehicle) +
                          " does not exist; the first vehicle is shown.");
        selectedVehicle = 0;
    }
    platform::Instantiate(*Vehicle(selectedVehicle), *traffic);
    // This is the template's controller, not that of the copy on the road; the menu reads the
    // price from it.
    player = Vehicle(selectedVehicle)->Get<PlayerController>();
    ShowGarage();
}

// Brings the arrows and the name in line with selectedVehicle. The arrows and the label are
// optional, hence the null checks. With three vehicles and index 2, next is dimmed to 0.4 alpha
// and previous stays at full.
void MainMenu::ShowGarage() {
    // An arrow with no vehicle its way is dimmed; pressing it does nothing.
    auto dim = [](platform::Node* arrow, bool way) {
        if (arrow == nullptr) {
            return;
        }
        const platform::Color tint{1.0f, 1.0f, 1.0f, way ? 1.0f : 0.4f};
        for (platform::Image* image : {arrow->Get<platform::Image>(), Icon(*arrow)}) {
            if (image != nullptr) {
                image->color = tint;
            }
        }
    };
    dim(previous, selectedVehicle > 0);
    dim(next, selectedVehicle < static_cast<int>(playerVehicles.size()) - 1);
    if (vehicleName != nullptr) {
        platform::Node* vehicle = Vehicle(selectedVehicle);
        std::string name = vehicle != nullptr ? vehicle->name : "";
        if (name.empty()) {
            vehicleName->SetText("");
        } else {
            TextIds::Show(*vehicleName, TextIds::Vehicle(name), UpperCase(name));
        }
    }
}

void MainMenu::OnFrame(float /*dt*/) {
    // The back key belongs to whatever is on top: an open menu or the vehicle showcase keeps it
    // from opening the exit menu.
    if (GetEngine().input.backKeyDown && !openMenu && !DisplayCar::IsShowing()) {
        exit->OpenMenu();
        Tools::DisplayLog("<b>(Game)</b> Exit Game(Android/WebGL/PC/Editor).");
    }
}

void MainMenu::Play() {
    // Notes the balance as the run begins, before anything is earned in it.
    startCoins = Wallet::GetCoins();
}

// The garage's controls do nothing on a menu that is off (a part is missing).
void MainMenu::BeforeCar() {
    if (IsEnabled() && PlayerController::finishedDriveIn && selectedVehicle > 0) {
        selectedVehicle -= 1;
        NewVehicle();
    }
}

void MainMenu::NextCar() {
    // Waiting for the drive-in to finish keeps quick presses from stacking vehicles. The size is
    // cast to int before the subtraction, so an empty list gives -1 rather than a huge unsigned
    // value.
    if (IsEnabled() && PlayerController::finishedDriveIn &&
        selectedVehicle < static_cast<int>(playerVehicles.size()) - 1) {
        selectedVehicle += 1;
        NewVehicle();
    }
}

// Replaces the vehicle on the road with the one at selectedVehicle, which the caller has already
// set. The player pointer must change before CheckPurchase, which shows its cost, and
// CheckPurchase must run before the copy is made, because it paints the template and the copy
// takes that colour.
void MainMenu::NewVehicle() {
    platform::Node* vehicle = Vehicle(selectedVehicle);
    if (vehicle == nullptr) {
        return;
    }
    if (PlayerController::playerController != nullptr) {
        PlayerController::playerController->DriveOut();
    }
    player = vehicle->Get<PlayerController>();
    CheckPurchase();
    ShowGarage();
    platform::Instantiate(*vehicle, *traffic);
    // The copy drives in from now, not from its first activation: a second press before then would
    // step twice and leave two vehicles on the road.
    PlayerController::finishedDriveIn = false;
}

// Locked means a price of at least 1 and no stored purchase. A cost of 0 is free and needs no
// purchase entry, and an index without a vehicle or controller counts as not locked.
bool MainMenu::IsLocked(int index) const {
    platform::Node* vehicle = Vehicle(index);
    auto* controller = vehicle != nullptr ? vehicle->Get<PlayerController>() : nullptr;
    return controller != nullptr && controller->cost >= 1 &&
           SavedData::GetInt(SavedData::VehiclePurchasedKey(index)) == 0;
}

// Switches between the buy and play buttons for the vehicle on show. Expects player to belong to
// selectedVehicle, since the price comes from the one and the lock from the other.
void MainMenu::CheckPurchase() {
    if (IsLocked(selectedVehicle)) {
        priceText->SetText(std::to_string(player->cost));
        buy->SetActive(true);
        play->SetActive(false);
        CarColors({0.0f, 0.0f, 0.0f, 1.0f});
        return;
    }
    buy->SetActive(false);
    play->SetActive(true);
    // Reached only for an unlocked vehicle, so the stored selection is one the player may drive;
    // ShowSelectedVehicle relies on this to find its way back.
    SavedData::SetInt(SavedData::kSelectedVehicle, selectedVehicle);
}

void MainMenu::CarColors(platform::Color col) {
    if (platform::Node* vehicle = Vehicle(selectedVehicle)) {
        Paint(*vehicle, col);
    }
}

// Colours the listed images and skips those a vehicle lacks. CarColors passes the shared template,
// so the colour lasts and shows on later copies, while copies already on the road keep theirs.
void MainMenu::Paint(platform::Node& vehicle, platform::Color col) {
    for (const char* part : kColouredParts) {
        platform::Node* node = vehicle.Find(part);
        if (auto* image = node != nullptr ? node->Get<platform::Image>() : nullptr) {
            image->color = col;
        }
    }
}

void MainMenu::Buy() {
    // The price is the one of the vehicle on show, which may not be driving yet; a vehicle that is free
    // or already bought is never paid for again.
    if (!IsEnabled() || !IsLocked(selectedVehicle)) {
        return;
    }
    int cost = player->cost;
    // The balance must be larger than the price: a purchase never spends the wallet down to 0.
    const int balance = Wallet::GetCoins();
    // With a price of 500, a balance of 500 is refused and 501 buys the vehicle, leaving 1 coin.
    if (cost >= balance) {
        if (auto* shake = buy->Get<Shake>()) {
            shake->Play();
        }
        if (missing != nullptr) {
            platform::TextRef why = MissingText(cost, balance);
            missing->Show(std::move(why.id), std::move(why.args));
        }
        Tools::DisplayLog("<b>(Garage)</b> Vehicle " + std::to_string(selectedVehicle) + " costs " +
                          std::to_string(cost) + "; the wallet holds " + std::to_string(balance) + ".");
        return;
    }
    // The vehicle, its selection and its charge in one write: a kill keeps all of them or none.
    if (!Wallet::RemoveCoins(cost, {{SavedData::VehiclePurchasedKey(selectedVehicle), 1},
                                    {SavedData::kSelectedVehicle, selectedVehicle}})) {
        return;
    }
    // The purchase is stored by now, so this takes the unlocked branch and swaps the buy button
    // for play.
    CheckPurchase();
    DisplayCar::NewCar(*Vehicle(selectedVehicle));
    // The template is still black from when it was shown as locked. It has to be white again
    // before NewVehicle copies it, or the bought vehicle would drive in as a silhouette.
    CarColors({1.0f, 1.0f, 1.0f, 1.0f});
    GameSounds::Play(Initialization::Config().sounds.unlocked);
    Tools::DisplayLog("<b>(Garage)</b> Vehicle " + std::to_string(selectedVehicle) + " bought for " +
                      std::to_string(cost) + ".");
    NewVehicle();
}

// Counts the coins up to the first balance that is enough, one above the price: cost 500 with 450
// in the wallet gives 51, and with 500 gives 1, which takes the singular text. The sum is done in
// long long so that adding 1 to a very large cost cannot overflow.
platform::TextRef MainMenu::MissingText(int cost, int balance) {
    const long long missingCoins = static_cast<long long>(cost) + 1 - balance;
    return {missingCoins == 1 ? "menu.coins_missing.one" : "menu.coins_missing.other",
            {{"count", std::to_string(missingCoins)}}};
}

// Plays the mark's animation on the named button if a menu is there, and stores the mark either
// way, so a call without a menu is still remembered.
void MainMenu::ActivateMark(const std::string& name) {
    platform::Node* button = mainMenu != nullptr ? mainMenu->Child(name) : nullptr;
    platform::Node* mark = button != nullptr ? button->Child("Mark") : nullptr;
    if (auto* anim = mark != nullptr ? mark->Get<platform::Animation>() : nullptr) {
        anim->Play("MarkGrow");
    }
    SavedData::SetInt(SavedData::MarkKey(name), 1);
}

// Swaps a locked vehicle on show for the stored selection, and does nothing if the one on show is
// unlocked. A locked vehicle on show means the list is not empty, so index 0 is a valid fallback.
void MainMenu::ShowSelectedVehicle() {
    if (instance == nullptr || !IsLockedOnShow()) {
        return;
    }
    MainMenu& menu = *instance;
    int owned = SavedData::GetInt(SavedData::kSelectedVehicle);
    menu.selectedVehicle = menu.Vehicle(owned) != nullptr ? owned : 0;
    menu.player = menu.Vehicle(menu.selectedVehicle)->Get<PlayerController>();
    menu.CheckPurchase();
    // The silhouette leaves at once rather than driving out, so that the run never takes it.
    for (size_t i = 0; i < menu.traffic->ChildCount(); ++i) {
        platform::Node* child = menu.traffic->Child(i);
        if (child->Get<PlayerController>() != nullptr) {
            child->Remove();
        }
    }
    platform::Instantiate(*menu.Vehicle(menu.selectedVehicle), *menu.traffic);
    PlayerController::finishedDriveIn = false;
}

bool MainMenu::IsLockedOnShow() {
    return instance != nullptr && instance->IsLocked(instance->selectedVehicle);
}

// Gives the template at an index, or null outside the list; callers use the null to test whether a
// stored index still exists.
platform::Node* MainMenu::Vehicle(int index) const {
    return index >= 0 && index < static_cast<int>(playerVehicles.size())
               ? playerVehicles[static_cast<size_t>(index)]
               : nullptr;
}

void MainMenu::ResetClassState() {
    openMenu = false;
    startCoins = 0;
    mainMenu = nullptr;
    instance = nullptr;
}

} // namespace velmora
