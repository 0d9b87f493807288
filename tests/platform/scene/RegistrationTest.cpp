#include "platform/scene/Instantiate.h"
#include "platform/scene/TypeRegistry.h"

#include <gtest/gtest.h>

#include <memory>

namespace platform::test {
namespace {

// Authored fields and runtime state side by side; the runtime state is not copyable, as a resource
// handle or a list of live objects may be.
class Gauge : public Component {
  public:
    float level = 1.0f;
    Node* needle = nullptr;
    std::unique_ptr<int> reading = std::make_unique<int>(0); // runtime state
    int ticks = 7;                                           // runtime state

    static inline int gauges = 0; // class-level state
    static void CountGauge() { ++gauges; }
};

// Class-level state of a class that is not a component.
struct Tally {
    static inline int count = 3;
    static void ResetClassState() { count = 3; }
};
const ClassStateReset tallyReset{"RegistrationTally", &Tally::ResetClassState};
const Registration<Gauge> gaugeRegistration{"RegistrationGauge", [](auto& t) {
                                                t.Field("level", &Gauge::level);
                                                t.Field("needle", &Gauge::needle);
                                                t.Op("CountGauge", &Gauge::CountGauge);
                                                t.CopyFieldsOnly();
                                                t.Reset([] { Gauge::gauges = 0; });
                                            }};

// Every member is authored or derived from authored ones: the whole component is copied.
class Label : public Component {
  public:
    std::string text;
    int cachedLength = 0;
};
const Registration<Label> labelRegistration{"RegistrationLabel",
                                            [](auto& t) { t.Field("text", &Label::text); }};

TEST(Registration, ACopyFieldsOnlyTypeCopiesItsFieldsAndEnabledFlagAndStartsItsRuntimeStateNew) {
    Node source("Source");
    Node& needle = source.AddChild(std::make_unique<Node>("Needle"));
    auto& gauge = source.Add<Gauge>();
    gauge.level = 0.25f;
    gauge.needle = &needle;
    *gauge.reading = 42;
    gauge.ticks = 3;
    gauge.SetEnabled(false);

    std::unique_ptr<Node> copy = CloneTree(source);
    auto* copied = copy->Get<Gauge>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->level, 0.25f);
    EXPECT_EQ(copied->needle, copy->Child("Needle")); // redirected into the copy
    EXPECT_FALSE(copied->IsEnabled());
    ASSERT_NE(copied->reading, nullptr);
    EXPECT_EQ(*copied->reading, 0);
    EXPECT_EQ(copied->ticks, 7);
    EXPECT_EQ(copied->Type(), gauge.Type());
}

TEST(Registration, OtherTypesAreCopiedWhole) {
    Node source("Source");
    auto& label = source.Add<Label>();
    label.text = "abc";
    label.cachedLength = 3;
    std::unique_ptr<Node> copy = CloneTree(source);
    auto* copied = copy->Get<Label>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text, "abc");
    EXPECT_EQ(copied->cachedLength, 3);
}

TEST(Registration, AStaticOperationIsCalledByNameAndResetClassStatePutsClassLevelStateBack) {
    Node node("N");
    node.Add<Gauge>();
    EXPECT_EQ(TypeRegistry::Invoke(node, "CountGauge"), 1);
    EXPECT_EQ(TypeRegistry::Invoke(node, "CountGauge"), 1);
    EXPECT_EQ(Gauge::gauges, 2);
    Tally::count = 9;
    ResetClassState();
    EXPECT_EQ(Gauge::gauges, 0);
    EXPECT_EQ(Tally::count, 3);
}

} // namespace
} // namespace platform::test
