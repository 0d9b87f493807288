#include "menus/MainMenu.h"

#include "progression/ExitMenu.h"
#include "run/PlayerController.h"

#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<MainMenu> registration{"MainMenu", [](auto& t) {
                                                        t.Field("exit", &MainMenu::exit);
                                                        t.Field("traffic", &MainMenu::traffic);
                                                        t.Field("play", &MainMenu::play);
                                                        t.Field("buy", &MainMenu::buy);
                                                        t.Op("Play", &MainMenu::Play);
                                                        t.Op("Buy", &MainMenu::Buy);
                                                        t.Op("BeforeCar", &MainMenu::BeforeCar);
                                                        t.Op("NextCar", &MainMenu::NextCar);
                                                    }};
} // namespace

MainMenu::~MainMenu() {
    if (instance == this) {
        instance = nullptr;
        mainMenu = nullptr;
    }
}

void MainMenu::OnCreate() {
    instance = this;
    mainMenu = &GetNode();
}

void MainMenu::OnStart() {}
void MainMenu::OnFrame(float /*dt*/) {}
void MainMenu::Play() {}
void MainMenu::Buy() {}
void MainMenu::BeforeCar() {}
void MainMenu::NextCar() {}
void MainMenu::CheckPurchase() {}
void MainMenu::CarColors(platform::Color /*col*/) {}
void MainMenu::NewVehicle() {}
void MainMenu::ActivateMark(const std::string& /*name*/) {}
void MainMenu::ShowSelectedVehicle() {}

platform::Node* MainMenu::Vehicle(int index) const {
    return index >= 0 && index < static_cast<int>(playerVehicles.size()) ? playerVehicles[index] : nullptr;
}

} // namespace velmora
