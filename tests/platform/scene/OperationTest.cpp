#include "platform/scene/TypeRegistry.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

class Greeter : public Component {
  public:
    std::string heard;
    void Hear(const std::string& words) { heard = words; }
};
const Registration<Greeter> registration{"Greeter", [](auto& t) { t.Op("Hear", &Greeter::Hear); }};

// An operation taking a string by const reference once got a reference to a destroyed temporary.
TEST(Operation, StringsReachOperationsTakingConstReferences) {
    Node node("N");
    auto& greeter = node.Add<Greeter>();
    EXPECT_EQ(TypeRegistry::Invoke(node, "Hear", OpArg{std::string(100, 'x')}), 1);
    EXPECT_EQ(greeter.heard, std::string(100, 'x'));
    EXPECT_EQ(TypeRegistry::Invoke(node, "Hear", OpArg{3}), 1);
    EXPECT_EQ(greeter.heard, "");
}

} // namespace
} // namespace platform
