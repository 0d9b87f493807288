/*
 * Passes one Invoke on to the bindings stored in calls, a list registered as a field so that scene
 * data can fill it in.
 */
#include "menus/Relay.h"

#include "platform/scene/TypeRegistry.h"

namespace velmora {

namespace {
const platform::Registration<Relay> registration{"Relay", [](auto& t) {
                                                     t.Field("calls", &Relay::calls);
                                                     t.Op("Invoke", &Relay::Invoke);
                                                 }};
} // namespace

void Relay::Invoke() {
    platform::Binding::InvokeAll(calls);
}

} // namespace velmora
