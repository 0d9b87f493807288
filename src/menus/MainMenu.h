#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Types.h"
#include "platform/ui/TextTable.h"

#include <string>
#include <vector>

namespace platform {
class Node;
class Text;
} // namespace platform

namespace velmora {

class ExitMenu;
class Notice;
class PlayerController;

// The main menu and its garage. The vehicles are the templates under "Game/Prefab/Player" in file-name
// order (their index is stored in "SelectedVehicle" and "PlayerVehicle<i>Purchased"); the one on show
// drives on the menu road under `traffic`. A locked vehicle (price above 0, never bought) shows as a
// black silhouette with the buy control and its price; a free or bought one shows the play control and
// becomes the selection the next run drives. The four references below are required, with the price
// text; a menu missing one logs which and stays off. A purchase the balance cannot pay (it must be larger
// than the price) is refused visibly: the buy control shakes (a Shake on it, optional) and `missing` says
// how many coins are missing.
class MainMenu : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    ~MainMenu() override;

    ExitMenu* exit = nullptr;
    platform::Node* traffic = nullptr;
    platform::Node* play = nullptr;
    platform::Node* buy = nullptr; // its child "Price" holds the price text
    Notice* missing = nullptr;     // optional: "12 coins missing"
    // Optional: the garage's arrows, dimmed where the list ends, and the text naming the vehicle on show.
    platform::Node* previous = nullptr;
    platform::Node* next = nullptr;
    platform::Text* vehicleName = nullptr;

    static inline bool openMenu = false; // a panel is open: the back key leaves the exit dialog shut
    static inline int startCoins = 0;    // the wallet balance when the current run began

    // Records the balance at the start of a run; bound with the transition into the run.
    void Play();
    void Buy();
    void BeforeCar();
    void NextCar();
    void CheckPurchase();
    void CarColors(platform::Color col);
    // Raises the attention mark of the main-menu button `name` and remembers it in the store.
    static void ActivateMark(const std::string& name);
    // Puts the stored selection back on the road if a locked vehicle is on show, so that a run started
    // from elsewhere (a challenge) drives a vehicle the player owns.
    static void ShowSelectedVehicle();
    // The vehicle on show is for sale and not bought.
    static bool IsLockedOnShow();
    // What a refused purchase says: the coins that would make the balance larger than the price.
    static platform::TextRef MissingText(int cost, int balance);
    // Colours the images of a vehicle that make its silhouette.
    static void Paint(platform::Node& vehicle, platform::Color col);

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame(float dt) override;

  private:
    void NewVehicle();
    // The arrows and the name for the vehicle on show.
    void ShowGarage();
    platform::Node* Vehicle(int index) const;
    bool IsLocked(int index) const;

    static inline platform::Node* mainMenu = nullptr;
    static inline MainMenu* instance = nullptr;
    std::vector<platform::Node*> playerVehicles;
    PlayerController* player = nullptr;
    platform::Text* priceText = nullptr; // on the child "Price" of `buy`
    int selectedVehicle = 0;
};

} // namespace velmora
