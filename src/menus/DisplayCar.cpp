#include "menus/DisplayCar.h"

#include "platform/scene/Node.h"
#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<DisplayCar> registration{"DisplayCar", [](auto& t) {
                                                          t.Op("DisplayCarOut", &DisplayCar::DisplayCarOut);
                                                          t.Op("DestroyVehicle", &DisplayCar::DestroyVehicle);
                                                      }};
} // namespace

DisplayCar::~DisplayCar() {
    if (instance == this) {
        instance = nullptr;
    }
}

void DisplayCar::OnCreate() {
    if (instance != nullptr && instance != this && instance->InScene()) {
        GetNode().Remove();
        return;
    }
    instance = this;
}

void DisplayCar::OnStart() {}
void DisplayCar::NewCar(const platform::Node& /*vehicleTemplate*/) {}
void DisplayCar::DisplayCarOut() {}
void DisplayCar::DestroyVehicle() {}

} // namespace velmora
