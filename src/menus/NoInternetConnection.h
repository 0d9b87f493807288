#pragma once

#include "platform/scene/Component.h"

namespace velmora {

class MenuState;

// The "no internet connection" panel that network features open when the player asked for something
// that needs the network. The panel's MenuState is on the same node.
//
// Hooks: OnStart once (takes the panel).
class NoInternetConnection : public platform::Component {
  public:
    // Puts the class-level (static) state back as at launch (the registration's reset).
    static void ResetClassState();

    ~NoInternetConnection() override;

    static void ShowPanel();

  protected:
    void OnStart() override;

  private:
    static inline MenuState* panel = nullptr;
    static inline NoInternetConnection* owner = nullptr; // the component whose node panel is on
};

} // namespace velmora
