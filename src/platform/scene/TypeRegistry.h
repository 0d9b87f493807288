#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/scene/Types.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace platform {

// A fault in a data file: which file, where in it (a JSON pointer) and what is wrong. Loaders throw it;
// the program reports it and exits with status 2.
class DataError : public std::runtime_error {
  public:
    DataError(std::string file, std::string pointer, std::string message);
    const std::string file;
    const std::string pointer;
    const std::string message;
};

// Argument of an operation called by name (animation events, UI bindings, delayed calls).
using OpArg = std::variant<std::monostate, int, float, std::string>;

// Maps nodes and components of a template to their copies while instantiating: filled with every pair,
// sorted once, then looked up (flat sorted lists: a copy makes no allocation per node).
struct RefRemap {
    std::vector<std::pair<const Node*, Node*>> nodes;
    std::vector<std::pair<const Component*, Component*>> components;
    void Sort();
    Node* Map(Node* n) const;
    Component* Map(Component* c) const;
};

// Reads one field of a data file and records references to resolve once the whole tree is built.
class FieldReader {
  public:
    FieldReader(std::string file, std::string pointer) : file(std::move(file)), pointer(std::move(pointer)) {}
    const std::string& File() const { return file; }
    const std::string& Pointer() const { return pointer; }
    [[noreturn]] void Fail(const std::string& message) const;
    FieldReader Sub(const std::string& key) const;
    FieldReader Sub(size_t index) const;

    // "@path" references: resolved relative to the root of the file being loaded once it is complete.
    struct PendingRef {
        std::string file;
        std::string pointer;
        std::string path;     // after the '@', before any ':'
        std::string typeName; // after ':' (may be empty)
        std::function<bool(Node* target, const std::string& typeName)> assign;
    };
    void Defer(const nlohmann::json& value, std::function<bool(Node*, const std::string&)> assign) const;
    void SetSink(std::vector<PendingRef>* pending) { sink = pending; }

  private:
    std::string file;
    std::string pointer;
    std::vector<PendingRef>* sink = nullptr;
};

// How a field type is read from JSON and redirected after a copy. Specialise for new field types.
template <class T, class Enable = void> struct FieldCodec;

template <> struct FieldCodec<bool> {
    static void Read(const nlohmann::json& j, bool& v, const FieldReader& r) {
        if (!j.is_boolean()) {
            r.Fail("expected true or false");
        }
        v = j.get<bool>();
    }
};
template <> struct FieldCodec<int> {
    static void Read(const nlohmann::json& j, int& v, const FieldReader& r) {
        if (!j.is_number_integer()) {
            r.Fail("expected an integer");
        }
        v = j.get<int>();
    }
};
template <> struct FieldCodec<float> {
    static void Read(const nlohmann::json& j, float& v, const FieldReader& r) {
        if (!j.is_number()) {
            r.Fail("expected a number");
        }
        v = j.get<float>();
    }
};
template <> struct FieldCodec<std::string> {
    static void Read(const nlohmann::json& j, std::string& v, const FieldReader& r) {
        if (!j.is_string()) {
            r.Fail("expected a string");
        }
        v = j.get<std::string>();
    }
};
template <> struct FieldCodec<Vec2> {
    static void Read(const nlohmann::json& j, Vec2& v, const FieldReader& r);
};
template <> struct FieldCodec<Vec3> {
    static void Read(const nlohmann::json& j, Vec3& v, const FieldReader& r);
};
template <> struct FieldCodec<Color> {
    static void Read(const nlohmann::json& j, Color& v, const FieldReader& r);
};
template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const nlohmann::json& j, E& v, const FieldReader& r) {
        if (!j.is_number_integer()) {
            r.Fail("expected an integer");
        }
        v = static_cast<E>(j.get<int>());
    }
};
template <> struct FieldCodec<Node*> {
    static void Read(const nlohmann::json& j, Node*& v, const FieldReader& r) {
        v = nullptr;
        r.Defer(j, [&v](Node* target, const std::string&) {
            v = target;
            return true;
        });
    }
    static void Remap(Node*& v, const RefRemap& m) { v = m.Map(v); }
};
template <class C> struct FieldCodec<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static void Read(const nlohmann::json& j, C*& v, const FieldReader& r) {
        v = nullptr;
        r.Defer(j, [&v](Node* target, const std::string& typeName) {
            for (const auto& c : target->Components()) {
                auto* typed = dynamic_cast<C*>(c.get());
                if (typed != nullptr && (typeName.empty() || TypeNameOf(*c) == typeName)) {
                    v = typed;
                    return true;
                }
            }
            return false;
        });
    }
    static void Remap(C*& v, const RefRemap& m) { v = static_cast<C*>(m.Map(v)); }
    static std::string TypeNameOf(const Component& c);
};
template <class T> struct FieldCodec<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::vector<T>& v, const FieldReader& r) {
        if (!j.is_array()) {
            r.Fail("expected an array");
        }
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            FieldCodec<T>::Read(j[i], v[i], r.Sub(i));
        }
    }
    static void Remap(std::vector<T>& v, const RefRemap& m) {
        if constexpr (requires(T & e) { FieldCodec<T>::Remap(e, m); }) {
            for (auto& e : v) {
                FieldCodec<T>::Remap(e, m);
            }
        }
    }
};

enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Color, Other };

template <class T> constexpr FieldKind KindOf() {
    if constexpr (std::is_same_v<T, bool>) {
        return FieldKind::Bool;
    } else if constexpr (std::is_same_v<T, int>) {
        return FieldKind::Int;
    } else if constexpr (std::is_same_v<T, float>) {
        return FieldKind::Float;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return FieldKind::String;
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return FieldKind::Vec2;
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return FieldKind::Vec3;
    } else if constexpr (std::is_same_v<T, Color>) {
        return FieldKind::Color;
    } else {
        return FieldKind::Other;
    }
}

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Other;
    std::function<void(Component&, const nlohmann::json&, const FieldReader&)> read;
    std::function<void(Component&, const RefRemap&)> remap; // empty for plain values
    std::function<void*(Component&)> address;               // typed by `kind`; for animation tracks
    std::function<void(Component&, const Component&)> copy; // assigns the source's value
};

struct OpInfo {
    std::string name;
    std::function<void(Component&, const OpArg&)> call;
};

// Everything the engine knows about a component type: its name, how to create and copy it, its fields
// (for data files and animation), its operations (for clips, UI bindings and delayed calls) and how to
// put its class-level state back as at launch.
struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    // The whole component (its copy constructor); empty when the type copies its fields only.
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::function<void()> reset; // empty when the type has no class-level state
    // Called once a data file's fields of a component are all read (empty for most types).
    std::function<void(Component&)> afterRead;
    // Per-step hooks (Component's kLacks* bits) that components of exactly this type were seen to lack.
    mutable uint8_t lacks = 0;

    const FieldInfo* Field(std::string_view fieldName) const;
    const OpInfo* Op(std::string_view opName) const;
};

// The one table of component types; filled by static Registration objects before main.
class TypeRegistry {
  public:
    static TypeRegistry& Instance();
    void Add(std::unique_ptr<TypeInfo> info, std::type_index type);
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T> const TypeInfo* Find() const { return Find(std::type_index(typeid(T))); }

    // Creates a component by type name (null when unknown), tagged with its type.
    std::unique_ptr<Component> Create(std::string_view name) const;
    // Copies a component, tagged with its type; null for an unregistered type. The copy has the source's
    // enabled flag and either the whole component or, for a type registered with CopyFieldsOnly, its
    // registered fields on a new component (references are redirected afterwards by the caller).
    std::unique_ptr<Component> Clone(const Component& c) const;
    // Runs the reset of every type that has one (in name order), components and other classes alike.
    void ResetClassState() const;
    // The reset of a class that is not a component (a ClassStateReset).
    void AddReset(std::string name, void (*reset)());

    // Calls the operation on every component of the node that has it; returns how many had it.
    static int Invoke(Node& node, std::string_view op, const OpArg& arg = {});
    // Calls the operation on one component; false when its type has no such operation.
    static bool Invoke(Component& c, std::string_view op, const OpArg& arg = {});

  private:
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName;
    std::vector<std::pair<std::string, std::function<void()>>> otherResets;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};

namespace detail {
// Returns by value: an operation taking `const std::string&` must not bind to a temporary made here.
template <class A> std::decay_t<A> ConvertArg(const OpArg& arg) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>) {
        if (auto* f = std::get_if<float>(&arg)) {
            return static_cast<int>(*f);
        }
        auto* i = std::get_if<int>(&arg);
        return i != nullptr ? *i : 0;
    } else if constexpr (std::is_same_v<D, float>) {
        if (auto* i = std::get_if<int>(&arg)) {
            return static_cast<float>(*i);
        }
        auto* f = std::get_if<float>(&arg);
        return f != nullptr ? *f : 0.0f;
    } else if constexpr (std::is_same_v<D, bool>) {
        auto* i = std::get_if<int>(&arg);
        return i != nullptr && *i != 0;
    } else {
        static_assert(std::is_same_v<D, std::string>, "operations take nothing, int, float, bool or string");
        auto* s = std::get_if<std::string>(&arg);
        return s != nullptr ? *s : std::string();
    }
}
} // namespace detail

// Describes one component type: one line per field or operation, next to the type, and how it is copied
// and reset.
//   const platform::Registration<Coin> registration{"Coin", [](auto& t) {
//       t.Field("rate", &Coin::rate);
//       t.Op("Collect", &Coin::Collect);          // a member or a static function
//       t.CopyFieldsOnly();                       // its other members are runtime state
//       t.Reset(&Coin::ResetClassState);          // it has class-level (static) state
//   }};
template <class T> class ComponentType {
  public:
    explicit ComponentType(TypeInfo& info) : info(info) {}

    template <class F> ComponentType& Field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.kind = KindOf<F>();
        f.read = [member](Component& c, const nlohmann::json& j, const FieldReader& r) {
            FieldCodec<F>::Read(j, static_cast<T&>(c).*member, r);
        };
        if constexpr (requires(F & v, const RefRemap& m) { FieldCodec<F>::Remap(v, m); }) {
            f.remap = [member](Component& c, const RefRemap& m) {
                FieldCodec<F>::Remap(static_cast<T&>(c).*member, m);
            };
        }
        f.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
        f.copy = [member](Component& to, const Component& from) {
            static_cast<T&>(to).*member = static_cast<const T&>(from).*member;
        };
        info.fields.push_back(std::move(f));
        return *this;
    }

    // Every member that is not a registered field is runtime state: a copy (Instantiate) takes the
    // registered fields and the enabled flag, and starts the rest as a new component does.
    ComponentType& CopyFieldsOnly() {
        info.clone = nullptr;
        return *this;
    }

    // Called on a component read from a data file once all its fields are read.
    ComponentType& AfterRead(void (T::*method)()) {
        info.afterRead = [method](Component& c) { (static_cast<T&>(c).*method)(); };
        return *this;
    }

    // Puts the type's class-level (static) state back as at launch; platform::ResetClassState runs it.
    ComponentType& Reset(void (*reset)()) {
        info.reset = reset;
        return *this;
    }

    template <class R, class... A> ComponentType& Op(std::string name, R (T::*method)(A...)) {
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        info.ops.push_back({std::move(name), [method](Component& c, const OpArg& arg) {
                                if constexpr (sizeof...(A) == 0) {
                                    (void)arg;
                                    (static_cast<T&>(c).*method)();
                                } else {
                                    (static_cast<T&>(c).*method)(detail::ConvertArg<A...>(arg));
                                }
                            }});
        return *this;
    }

    // A class-level operation: called the same whatever component of the type it is invoked on.
    template <class R, class... A> ComponentType& Op(std::string name, R (*function)(A...)) {
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        info.ops.push_back({std::move(name), [function](Component&, const OpArg& arg) {
                                if constexpr (sizeof...(A) == 0) {
                                    (void)arg;
                                    function();
                                } else {
                                    function(detail::ConvertArg<A...>(arg));
                                }
                            }});
        return *this;
    }

  private:
    TypeInfo& info;
};

template <class T> class Registration {
  public:
    template <class Describe> Registration(std::string name, Describe describe) {
        auto info = std::make_unique<TypeInfo>();
        info->name = std::move(name);
        info->create = [] { return std::make_unique<T>(); };
        if constexpr (std::is_copy_constructible_v<T>) {
            info->clone = [](const Component& c) { return std::make_unique<T>(static_cast<const T&>(c)); };
        }
        ComponentType<T> type(*info);
        describe(type);
        TypeRegistry::Instance().Add(std::move(info), std::type_index(typeid(T)));
    }
    explicit Registration(std::string name) : Registration(std::move(name), [](ComponentType<T>&) {}) {}
};

// The reset of a class with class-level state that is not a component, beside the class like a
// Registration:
//   const platform::ClassStateReset reset{"OrvexAds", &OrvexAds::ResetClassState};
class ClassStateReset {
  public:
    ClassStateReset(std::string name, void (*reset)()) {
        TypeRegistry::Instance().AddReset(std::move(name), reset);
    }
};

// Puts the class-level state of every registered component type back as at launch (for tests that run
// many scenes in one process).
inline void ResetClassState() {
    TypeRegistry::Instance().ResetClassState();
}

template <class C>
std::string
FieldCodec<C*, std::enable_if_t<std::is_base_of_v<Component, C>>>::TypeNameOf(const Component& c) {
    return c.Type() != nullptr ? c.Type()->name : std::string();
}

} // namespace platform
