#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/scene/TypeRegistry.h"
#include "tests/platform/Probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace platform::test {
namespace {

// Every contact hook of every node, in dispatch order, as "node: begin other".
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// Records contacts, and deactivates or removes `victim` on its first contact begin when asked.
class Toucher : public Component {
  public:
    Node* victim = nullptr;
    bool removeVictim = false;

  protected:
    void OnContactBegin(Node& other) override {
        Record("begin", other);
        if (victim != nullptr) {
            Node* v = std::exchange(victim, nullptr);
            if (removeVictim) {
                v->Remove();
            } else {
                v->SetActive(false);
            }
        }
    }
    void OnContactStay(Node& other) override { Record("stay", other); }
    void OnContactEnd(Node& other) override { Record("end", other); }

  private:
    void Record(const char* what, Node& other) {
        Events().push_back(GetNode().name + ": " + what + " " + other.name);
    }
};
const Registration<Toucher> toucherRegistration{"Toucher"};

class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override { Events().clear(); }

    // A node at (x, y) with a collider of the given size and a contact recorder.
    Node& Box(const std::string& name, float x, float y, Vec2 size = {10, 10}) {
        Node& n = engine.Root().CreateChild(name);
        n.localPosition = {x, y, 0};
        n.Add<Collider>().size = size;
        n.Add<Toucher>();
        return n;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine.Tick(0.02f); // exactly one physics step
        }
    }

    MemoryLog log;
    Engine engine{Engine::Options{}, log};
};

TEST_F(PhysicsTest, ContactsBeginStayEveryStepAndEnd) {
    Node& a = Box("A", 0, 0);
    Node& b = Box("B", 30, 0);
    Node& c = Box("C", 0, 45); // another lane: never touches
    // Two colliders on one node never touch each other; together they give two contacts with B.
    auto& second = c.Add<Collider>();
    second.size = {10, 10};
    second.offset = {0, 1};
    Step();
    EXPECT_TRUE(Events().empty());

    b.localPosition.x = 9; // overlaps by 1
    Step(3);
    b.localPosition.x = 10; // edges touch: no longer overlapping
    Step(2);
    EXPECT_EQ(Events(), (std::vector<std::string>{"A: begin B", "B: begin A", "A: stay B", "B: stay A",
                                                  "A: stay B", "B: stay A", "A: end B", "B: end A"}));
    EXPECT_TRUE(engine.physics.Contacts().empty());

    // A disabled component gets no hooks; the node's other components still do.
    Events().clear();
    a.Get<Toucher>()->SetEnabled(false);
    b.localPosition = {0, 40, 0};
    Step();
    // Pairs in id order, the lower id's node first: B (2) with C's colliders (3, 4).
    EXPECT_EQ(Events(), (std::vector<std::string>{"B: begin C", "C: begin B", "B: begin C", "C: begin B"}));
    EXPECT_EQ(engine.physics.Contacts().size(), 2u);
}

TEST_F(PhysicsTest, ContactsOfALeavingColliderEndWithoutEvents) {
    enum class Leave { Deactivate, Remove, DisableCollider, DeactivateParent };
    for (Leave leave : {Leave::Deactivate, Leave::Remove, Leave::DisableCollider, Leave::DeactivateParent}) {
        SCOPED_TRACE(static_cast<int>(leave));
        Node& holder = engine.Root().CreateChild("Holder");
        Node& a = Box("A", 0, 0);
        auto moved = engine.Root().ReleaseChild(a);
        Node& inner = holder.AddChild(std::move(moved));
        Node& b = Box("B", 5, 0);
        Step();
        ASSERT_EQ(engine.physics.Contacts().size(), 1u);
        Events().clear();
        switch (leave) {
        case Leave::Deactivate:
            inner.SetActive(false);
            break;
        case Leave::Remove:
            inner.Remove();
            break;
        case Leave::DisableCollider:
            inner.Get<Collider>()->SetEnabled(false);
            break;
        case Leave::DeactivateParent:
            holder.SetActive(false);
            break;
        }
        EXPECT_TRUE(engine.physics.Contacts().empty());
        Step(2);
        EXPECT_EQ(Events(), std::vector<std::string>{});
        if (leave != Leave::Remove) {
            // Coming back, the collider is new to the world (a newer id than B's): the contact begins again.
            inner.SetActive(true);
            inner.Get<Collider>()->SetEnabled(true);
            holder.SetActive(true);
            Step();
            EXPECT_EQ(Events(), (std::vector<std::string>{"B: begin A", "A: begin B"}));
        }
        holder.Remove();
        b.Remove();
        Step();
        EXPECT_EQ(engine.physics.ColliderCount(), 0u);
        Events().clear();
    }
}

TEST_F(PhysicsTest, AHookThatDeactivatesANodeStopsItsRemainingEventsOfTheStep) {
    for (bool remove : {false, true}) {
        SCOPED_TRACE(remove);
        // A touches B and C; B was added after A, so (A, B) is dispatched first. A's begin with B takes
        // C out: neither side of (A, C) hears anything, and B is still told.
        Node& a = Box("A", 0, 0);
        Node& b = Box("B", 5, 0);
        Node& c = Box("C", -5, 0);
        a.Get<Toucher>()->victim = &c;
        a.Get<Toucher>()->removeVictim = remove;
        Step();
        EXPECT_EQ(Events(), (std::vector<std::string>{"A: begin B", "B: begin A"}));
        Step();
        EXPECT_EQ(Events().size(), 4u); // stays of (A, B) only
        a.Remove();
        b.Remove();
        if (!remove) {
            c.Remove(); // a removed C is gone since the end of its tick
        }
        Step();
        Events().clear();
    }

    // A node that takes itself out in its own hook: the other side of that event hears nothing.
    Node& a = Box("A", 0, 0);
    Box("B", 5, 0);
    a.Get<Toucher>()->victim = &a;
    Step();
    EXPECT_EQ(Events(), std::vector<std::string>{"A: begin B"});
}

// The sort-and-sweep finds exactly the overlapping pairs a test of every pair finds, over a seeded
// layout of nested, scaled nodes (some with two colliders), as they move.
TEST_F(PhysicsTest, BroadPhaseFindsTheSamePairsAsTestingEveryPair) {
    std::mt19937 rng(1234);
    auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<Node*> nodes;
    std::vector<Collider*> colliders;
    for (int i = 0; i < 400; ++i) {
        Node& parent = nodes.empty() || i % 3 != 0 ? engine.Root() : *nodes[rng() % nodes.size()];
        Node& n = parent.CreateChild(std::to_string(i));
        n.localPosition = {uniform(-300, 300), static_cast<float>(static_cast<int>(rng() % 3) - 1) * 45.0f,
                           0};
        n.localScale = {uniform(0.5f, 1.5f), uniform(0.5f, 1.5f)};
        int count = i % 7 == 0 ? 2 : 1;
        for (int k = 0; k < count; ++k) {
            auto& c = n.Add<Collider>();
            c.size = {uniform(0, 40), uniform(0, 40)};
            c.offset = {uniform(-5, 5), uniform(-5, 5)};
            colliders.push_back(&c);
        }
        nodes.push_back(&n);
    }
    for (int step = 0; step < 4; ++step) {
        Step();
        std::vector<PhysicsWorld::Pair> expected;
        for (size_t i = 0; i < colliders.size(); ++i) {
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                if (&colliders[i]->GetNode() != &colliders[j]->GetNode() &&
                    PhysicsWorld::Overlaps(colliders[i]->WorldBox(), colliders[j]->WorldBox())) {
                    expected.push_back(std::minmax(colliders[i]->Id(), colliders[j]->Id()));
                }
            }
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_GT(expected.size(), 50u);
        EXPECT_EQ(engine.physics.Contacts(), expected);
        for (Node* n : nodes) {
            n->localPosition.x += uniform(-20, 20);
        }
    }
}

} // namespace
} // namespace platform::test
