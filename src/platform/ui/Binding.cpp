/*
 * Reads UI bindings from JSON and calls the operations they name. Read fills one Binding and
 * reports bad or missing keys through the FieldReader; InvokeAll later walks a list of them when
 * an event fires. The two meet in `type` and `hasArg`, which decide which components are called
 * and whether the event's value or a fixed one is passed.
 */
#include "platform/ui/Binding.h"

#include "platform/engine/Engine.h"
#include "platform/scene/Node.h"

namespace platform {

void Binding::InvokeAll(const std::vector<Binding>& bindings, const OpArg& eventValue) {
    // Copy: an operation may change the list it was called from (a control rebinding itself).
    std::vector<Binding> calls = bindings;
    for (const Binding& b : calls) {
        // An unset target is passed over without an error in the log.
        if (b.target == nullptr) {
            continue;
        }
        // A fixed arg is read from the copied list, so it stays valid if the operation changes the
        // original.
        const OpArg& arg = b.hasArg ? b.arg : eventValue;
        int called = 0;
        if (b.type.empty()) {
            called = TypeRegistry::Invoke(*b.target, b.operation, arg);
        } else {
            // Snapshot: an operation may add components to this node.
            std::vector<Component*> targets;
            for (const auto& c : b.target->Components()) {
                // The name must match exactly, and components without a registered type are never
                // chosen.
                if (c->Type() != nullptr && c->Type()->name == b.type) {
                    targets.push_back(c.get());
                }
            }
            for (Component* c : targets) {
                called += TypeRegistry::Invoke(*c, b.operation, arg) ? 1 : 0;
            }
        }
        // Only a binding that reached nothing is an error; one matching component that has the
        // operation is enough.
        if (called == 0 && b.target->GetEngine() != nullptr) {
            b.target->GetEngine()->log.Error("UI binding: no operation " + b.operation + " on " +
                                             b.target->Path());
        }
    }
}

void FieldCodec<Binding>::Read(const nlohmann::json& j, Binding& v, const FieldReader& r) {
    if (!j.is_object()) {
        r.Fail("expected a binding {\"target\": \"@path\", \"operation\": \"Name\"}");
    }
    // Start from defaults, so a type or arg from an earlier read cannot linger.
    v = Binding{};
    bool hasTarget = false;
    bool hasOperation = false;
    for (const auto& [key, value] : j.items()) {
        FieldReader field = r.Sub(key);
        if (key == "target") {
            hasTarget = true;
            FieldCodec<Node*>::Read(value, v.target, field);
            if (value.is_string()) {
                const std::string reference = value.get<std::string>();
                // "@Canvas/Settings:SettingsMenu" gives the type "SettingsMenu"; without a colon
                // the type stays empty and InvokeAll addresses the whole node.
                const size_t colon = reference.find(':');
                if (colon != std::string::npos) {
                    v.type = reference.substr(colon + 1);
                }
            }
        } else if (key == "operation") {
            hasOperation = true;
            FieldCodec<std::string>::Read(value, v.operation, field);
            if (v.operation.empty()) {
                field.Fail("expected an operation name");
            }
        } else if (key == "arg") {
            // Presence is what counts: an arg of 0 or false still replaces the event's value.
            v.hasArg = true;
            if (value.is_boolean()) {
                // Booleans travel as the integers 1 and 0.
                v.arg = value.get<bool>() ? 1 : 0;
            } else if (value.is_number_integer()) {
                // Integers are tested before is_number, which is true for them too; otherwise 3
                // would be stored as 3.0f.
                v.arg = value.get<int>();
            } else if (value.is_number()) {
                v.arg = value.get<float>();
            } else if (value.is_string()) {
                v.arg = value.get<std::string>();
            } else {
                field.Fail("expected a number, a string or true/false");
            }
        } else {
            field.Fail("unknown key of a binding");
        }
    }
    // Keys may come in any order, so absence is known only after the loop.
    if (!hasTarget) {
        r.Sub("target").Fail("expected the binding's target \"@path\"");
    }
    if (!hasOperation) {
        r.Sub("operation").Fail("expected the binding's operation name");
    }
}

} // namespace platform
