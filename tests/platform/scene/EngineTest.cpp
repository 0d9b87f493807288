/*
 * Drives an Engine through whole scene loads and ticks and checks what comes out. Tests write
 * scene and template JSON, load it at once or ask for it to be loaded at the end of a tick, and
 * then compare the node tree, the active scene name or the thrown DataError with what is expected.
 * Hook order is read from Calls(), one list shared by the Probe components, so a test clears it
 * before each phase it wants to see alone. Later sections add small components of their own for
 * references, awaited HTTP and scene loads requested from a frame hook.
 */
#include "platform/engine/Engine.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/TypeRegistry.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/Probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace platform::test {
namespace {

using EngineTest = EngineFixture;

TEST_F(EngineTest, SceneLoadRunsCreateThenEnableInPreOrderAndStartsNextTick) {
    Write("Scenes/Order.json", R"({"nodes": [
        {"name": "A", "components": [{"type": "Probe", "label": "A"}],
         "children": [{"name": "A1", "components": [{"type": "Probe", "label": "A1"}]},
                      {"name": "Off", "active": false, "components": [{"type": "Probe", "label": "Off"}]}]},
        {"name": "B", "components": [{"type": "Probe", "label": "B"}]}]})");
    engine->LoadSceneNow("Order");
    EXPECT_EQ(engine->ActiveSceneName(), "Order");
    // Creates for the whole scene come before the first enable, so a node's enable hook can count
    // on its neighbours having been created. Off is inactive and gets neither hook.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A:Create", "A1:Create", "B:Create", "A:Enable", "A1:Enable",
                                                 "B:Enable"}));
    Calls().clear();
    Ticks(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A:Start", "A1:Start", "B:Start"}));

    // Later activation: create and enable inside SetActive, start at the next tick.
    Calls().clear();
    engine->Root().Find("A/Off")->SetActive(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Off:Create", "Off:Enable"}));
    Ticks(1);
    // Calls() was not cleared after the activation, so this list holds its two entries as well as
    // the start.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Off:Create", "Off:Enable", "Off:Start"}));

    Calls().clear();
    engine->Root().Find("A")->SetActive(false);
    // Off is in the list because it was activated above; one SetActive on A reaches its active
    // descendants, parent first.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A:Disable", "A1:Disable", "Off:Disable"}));
}

// Holds one reference to a node and one to a component, so that a copy can be checked for
// redirecting both kinds.
class Holder : public Component {
  public:
    Node* target = nullptr;
    Probe* probe = nullptr;
};
const Registration<Holder> holderRegistration{"Holder", [](auto& t) {
                                                  t.Field("target", &Holder::target);
                                                  t.Field("probe", &Holder::probe);
                                              }};

TEST_F(EngineTest, TemplatesAreCachedAndInstancesAreDeepCopiesWithReferencesRedirected) {
    Write("Game/Prefab/Things/B.json",
          R"({"name": "Bee", "components": [{"type": "Probe", "label": "bee"}]})");
    Write("Game/Prefab/Things/A.json", R"({"name": "Ay", "children": [{"name": "Kid"}],
        "components": [{"type": "Holder", "target": "@Kid", "probe": "@:Probe"}, {"type": "Probe"}]})");
    auto all = engine->resources.LoadAll("Game/Prefab/Things");
    ASSERT_EQ(all.size(), 2u);
    // B.json was written first, yet A's template comes first: the result does not follow the order
    // of writing.
    EXPECT_EQ(all[0]->name, "Ay");
    EXPECT_EQ(all[1]->name, "Bee");
    EXPECT_EQ(&engine->resources.Template("Game/Prefab/Things/A"), all[0]);
    all[1]->tag = "changed";
    // The tag exists in memory only, so seeing it again shows that the second call returned the
    // cached template and did not parse the file anew.
    EXPECT_EQ(engine->resources.LoadAll("Game/Prefab/Things")[1]->tag, "changed");
    EXPECT_TRUE(Calls().empty()); // templates never run hooks

    Node& copy = Instantiate(*all[0], engine->Root());
    // The Probe in A.json has no label, hence nothing before the colon. Copying under the active
    // root runs create and enable inside Instantiate, before any tick.
    EXPECT_EQ(Calls(), (std::vector<std::string>{":Create", ":Enable"}));
    auto* holder = copy.Get<Holder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->target, copy.Child("Kid"));
    EXPECT_EQ(holder->probe, copy.Get<Probe>());
    // Redirecting the copy's references must leave the template's own pointing at the template's
    // child, or the next copy would start from wrong ones.
    EXPECT_EQ(all[0]->Get<Holder>()->target, all[0]->Child("Kid"));
}

TEST_F(EngineTest, SceneLoadRequestedDuringTickHappensAtItsEnd) {
    Write("Scenes/One.json",
          R"({"nodes": [{"name": "First", "components": [{"type": "Probe", "label": "1"}]}]})");
    Write("Scenes/Two.json",
          R"({"nodes": [{"name": "Second", "components": [{"type": "Probe", "label": "2"}]}]})");
    engine->LoadSceneNow("One");
    Ticks(1);
    Calls().clear();
    engine->LoadScene("Two");
    EXPECT_EQ(engine->ActiveSceneName(), "One");
    EXPECT_TRUE(Calls().empty());
    Ticks(1);
    EXPECT_EQ(engine->ActiveSceneName(), "Two");
    // The old scene is disabled before the new one is created. There is no "2:Start" because the
    // load comes at the end of the tick, and starts wait for the next one.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"1:Disable", "2:Create", "2:Enable"}));
    EXPECT_NE(engine->Root().Child("Second"), nullptr);
}

TEST_F(EngineTest, DataErrorsNameFileAndPointer) {
    struct Case {
        const char* json;
        const char* pointer;
        const char* message;
    };
    // Pointers follow JSON Pointer escaping, where "~" becomes "~0" and "/" becomes "~1", so the
    // key "a/b~c" appears as "a~1b~0c". A missing name is reported at the key that should be
    // there, and text that does not parse has the empty pointer. In the onClick case "@A"
    // resolves, so the error is at index 1.
    const Case cases[] = {
        {R"({"nodes": [{"name": "A", "components": [{"type": "Nope"}]}]})", "/nodes/0/components/0/type",
         "unknown component type"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "label": 3}]}]})",
         "/nodes/0/components/0/label", "expected a string"},
        {R"({"nodes": [{"name": "A", "position": [1]}]})", "/nodes/0/position", "expected an array"},
        {R"({"nodes": [{"name": "A", "position": [1, "x"]}]})", "/nodes/0/position/1", "expected a number"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "a/b~c": 1}]}]})",
         "/nodes/0/components/0/a~1b~0c", "unknown field of Probe"},
        {R"({"nodes": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Button", "onClick": [
             {"target": "@A", "operation": "Go"}, {"target": "@Nowhere", "operation": "Go"}]}]}]}]})",
         "/nodes/0/children/0/components/0/onClick/1/target", "no node at \"Nowhere\""},
        {R"({"nodes": [{"nam": "A"}]})", "/nodes/0/name", "expected the node's name"},
        {R"({"nodes": [{"name": "A", "extra": 1}]})", "/nodes/0/extra", "unknown key"},
        {R"({"nodes": [{"name": "A", "template": "Game/Prefab/None"}]})", "/nodes/0/template", "no template"},
        {R"({"nodes": [)", "", "not valid JSON"},
    };
    for (const auto& c : cases) {
        Write("Scenes/Bad.json", c.json);
        Engine fresh(Engine::Options{.resources = dir}, log);
        try {
            fresh.LoadSceneNow("Bad");
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const DataError& e) {
            EXPECT_EQ(e.pointer, c.pointer) << c.json;
            // The pointer must match exactly, but the message need only contain the expected
            // fragment.
            EXPECT_NE(e.message.find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Bad.json"), std::string::npos);
        }
    }
}

// `levels` nodes, each the only child of the one before; the innermost is `inner` when given.
std::string Chain(int levels, const std::string& inner = R"({"name": "n"})") {
    std::string node = inner;
    // Wraps from the inside out, starting at 1 because `inner` is itself a level: Chain(3) puts
    // two wrappers around it, and Chain(1) returns it unchanged.
    for (int i = 1; i < levels; ++i) {
        node = R"({"name": "n", "children": [)" + node + "]}";
    }
    return node;
}

// The JSON pointer of the node at the given level of a Chain scene: level 1 is "/nodes/0", level 3
// is "/nodes/0/children/0/children/0".
std::string ChainPointer(int levels) {
    std::string pointer = "/nodes/0";
    for (int i = 1; i < levels; ++i) {
        pointer += "/children/0";
    }
    return pointer;
}

TEST_F(EngineTest, NodesNestAtMostAHundredLevelsTemplatesIncluded) {
    Write("Game/Deep.json", Chain(60)); // a template 60 levels high
    struct Case {
        std::string what;
        std::string scene;
        std::string pointer; // of the error; empty: loads
    };
    // A template's root takes the level of the node that names it. At level 41, 60 levels fill 41
    // to 100 and just fit; at 42 they would reach 101, and the error is placed on the "template"
    // key of the scene, not inside the template file. The 20,000-level scene fails at level 101
    // just like the 101-level one.
    const Case cases[] = {
        {"100 levels", Chain(100), ""},
        {"101 levels", Chain(101), ChainPointer(101)},
        {"20,000 levels", Chain(20000), ChainPointer(101)},
        {"a 60-level template at level 41", Chain(41, R"({"template": "Game/Deep"})"), ""},
        {"a 60-level template at level 42", Chain(42, R"({"template": "Game/Deep"})"),
         ChainPointer(42) + "/template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("Scenes/Deep.json", R"({"nodes": [)" + c.scene + "]}");
        Engine fresh(Engine::Options{.resources = dir}, log);
        try {
            fresh.LoadSceneNow("Deep");
            // Reached only when the load succeeds, so a case that expects an error fails here.
            EXPECT_EQ(c.pointer, "");
        } catch (const DataError& e) {
            EXPECT_EQ(e.pointer, c.pointer);
            EXPECT_EQ(e.message, "nodes nested more than 100 levels deep");
        }
    }
}

} // namespace
} // namespace platform::test

#include "platform/routine/HttpAwait.h"
#include "platform/services/internal/FakeHttpClient.h"

namespace platform::test {
namespace {

class Fetcher : public Component {
  public:
    std::vector<std::string> got;
    // The coroutine keeps only a reference to `http`, so the client has to outlive the routine.
    Routine Fetch(HttpClient& http) {
        HttpResult r = co_await http.Get("http://example.test/a");
        got.push_back(r.text);
    }
};
const Registration<Fetcher> fetcherRegistration{"Fetcher"};

TEST_F(EngineTest, OverlayOutlivesSceneLoadsAndRoutinesAwaitHttp) {
    FakeHttpClient http;
    engine->services.http = &http;
    http.ReplyText("http://example.test/a", "hello");
    // The overlay is not replaced by a scene load, so both the running routine and this reference
    // are still good after One has loaded.
    auto& fetcher = engine->Overlay().CreateChild("F").Add<Fetcher>();
    fetcher.StartRoutine(fetcher.Fetch(http));
    Write("Scenes/One.json", R"({"nodes": [{"name": "First"}]})");
    engine->LoadScene("One");
    Ticks(1);
    EXPECT_EQ(engine->ActiveSceneName(), "One");
    Ticks(1);
    EXPECT_EQ(fetcher.got, std::vector<std::string>{"hello"});
    // The fake client is local to this test while the engine belongs to the fixture and is
    // destroyed later, so the engine must not keep the pointer.
    engine->services.http = nullptr;
}

} // namespace
} // namespace platform::test

namespace platform::test {
namespace {

// Asks for a scene load from inside its own frame hook. Loading on the spot would tear down the
// node whose hook is still running, along with the Probe beside it.
class Loader : public Component {
  protected:
    void OnFrame(float) override { GetEngine().LoadSceneNow("Two"); }
};
const Registration<Loader> loaderRegistration{"Loader"};

TEST_F(EngineTest, LoadSceneNowInsideATickWaitsForItsEnd) {
    Write("Scenes/One.json",
          R"({"nodes": [{"name": "A", "components": [{"type": "Loader"}, {"type": "Probe"}]}]})");
    Write("Scenes/Two.json", R"({"nodes": [{"name": "B"}]})");
    engine->LoadSceneNow("One");
    // Scene Two has no Loader, so the request is not repeated once the swap has happened.
    Ticks(2);
    EXPECT_EQ(engine->ActiveSceneName(), "Two");
    EXPECT_NE(engine->Root().Child("B"), nullptr);
}

} // namespace
} // namespace platform::test
