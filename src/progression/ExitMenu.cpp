#include "progression/ExitMenu.h"

#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<ExitMenu> registration{"ExitMenu", [](auto& t) {
                                                        t.Field("mark", &ExitMenu::mark);
                                                        t.Op("OpenMenu", &ExitMenu::OpenMenu);
                                                        t.Op("RateGame", &ExitMenu::RateGame);
                                                        t.Op("NotNow", &ExitMenu::NotNow);
                                                    }};
} // namespace

void ExitMenu::OnStart() {}
void ExitMenu::OpenMenu() {}
void ExitMenu::RateGame() {}
void ExitMenu::NotNow() {}

std::string ExitMenu::StoreAddress(const std::string& productName) {
    return "market://details?id=" + productName;
}

} // namespace velmora
