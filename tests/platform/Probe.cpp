/*
 * Registers Probe as a component type named "Probe" with label as its field.
 */
#include "tests/platform/Probe.h"

#include "platform/scene/TypeRegistry.h"

namespace platform::test {
namespace {
const Registration<Probe> registration{"Probe", [](auto& t) { t.Field("label", &Probe::label); }};
} // namespace
} // namespace platform::test
