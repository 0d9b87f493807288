/*
 * Supplies a component that leaves a trace of the engine's hook calls for tests to compare.
 * Lifecycle hooks go to one list shared by the whole process, while frames, physics steps and
 * contacts are kept per instance. The shared list outlives a test, so it has to be cleared before
 * a test relies on its contents.
 */
#pragma once

#include "platform/engine/Engine.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/services/MemoryLog.h"

#include <string>
#include <vector>

namespace platform::test {

// The hooks every probe saw, in call order, as "name:Hook" entries.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Records its hooks; `label` names it in Calls().
class Probe : public Component {
  public:
    std::string label;
    int frames = 0;
    int steps = 0;
    std::vector<std::string> contacts;

  protected:
    void OnCreate() override { Record("Create"); }
    void OnStart() override { Record("Start"); }
    void OnEnable() override { Record("Enable"); }
    void OnDisable() override { Record("Disable"); }
    // Counted here and not recorded, so Calls() stays a short list that can be compared as a
    // whole.
    void OnFrame(float) override { ++frames; }
    void OnPhysicsStep(float) override { ++steps; }
    void OnContactBegin(Node& other) override { contacts.push_back("begin " + other.name); }
    void OnContactStay(Node& other) override { contacts.push_back("stay " + other.name); }
    void OnContactEnd(Node& other) override { contacts.push_back("end " + other.name); }
    void OnQuit() override { Record("Quit"); }

  private:
    void Record(const char* hook) { Calls().push_back(label + ":" + hook); }
};

} // namespace platform::test
