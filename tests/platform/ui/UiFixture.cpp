/*
 * Registers Recorder under its type name, so that scene JSON can create one and bindings can call
 * its three operations by name.
 */
#include "tests/platform/ui/UiFixture.h"

namespace platform::test {
namespace {
const Registration<Recorder> registration{"Recorder", [](auto& t) {
                                              t.Op("Note", &Recorder::Note);
                                              t.Op("Value", &Recorder::Value);
                                              t.Op("Plain", &Recorder::Plain);
                                          }};
} // namespace
} // namespace platform::test
