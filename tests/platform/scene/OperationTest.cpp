/*
 * Calls registered operations by name on a node that belongs to no engine, and checks how the
 * argument is converted to the parameter's type. Receiver writes down each call with the value it
 * received, so one list at the end shows both the order and the conversions.
 */
#include "platform/scene/TypeRegistry.h"

#include <gtest/gtest.h>

namespace platform::test {
namespace {

class Receiver : public Component {
  public:
    std::vector<std::string> seen;
    void Say(const std::string& text) { seen.push_back("say " + text); }
    void Count(int n) { seen.push_back("count " + std::to_string(n)); }
    // The parameter is a reference to a float while the test passes an int, so the converted value
    // needs storage of its own during the call.
    void Scale(const float& f) { seen.push_back("scale " + std::to_string(f)); }
};
const Registration<Receiver> registration{"OperationReceiver", [](auto& t) {
                                              t.Op("Say", &Receiver::Say);
                                              t.Op("Count", &Receiver::Count);
                                              t.Op("Scale", &Receiver::Scale);
                                          }};

// Operations taking references get a value that outlives the call, whatever the argument's type.
TEST(Operation, ArgumentsConvertToTheParameterType) {
    Node node("N");
    auto& r = node.Add<Receiver>();
    EXPECT_EQ(TypeRegistry::Invoke(node, "Say", std::string("hi")), 1);
    EXPECT_EQ(TypeRegistry::Invoke(node, "Say", 3), 1); // not a string: empty
    EXPECT_EQ(TypeRegistry::Invoke(node, "Say"), 1);
    // The fraction is cut off, not rounded: 2.9 arrives as 2.
    EXPECT_EQ(TypeRegistry::Invoke(node, "Count", 2.9f), 1);
    EXPECT_EQ(TypeRegistry::Invoke(node, "Scale", 2), 1);
    // The result counts the calls made, so an unknown name gives 0 and adds nothing to the list.
    EXPECT_EQ(TypeRegistry::Invoke(node, "Missing"), 0);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"say hi", "say ", "say ", "count 2", "scale 2.000000"}));
}

} // namespace
} // namespace platform::test
