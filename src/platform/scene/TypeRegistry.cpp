/*
 * Holds the table of component types and the readers that turn JSON into field values. Create and
 * Clone build components through a TypeInfo, found by name or by C++ type, and mark them with it;
 * Invoke relies on that mark to find an operation. FieldReaders form a chain through parent
 * pointers and spell out a JSON pointer only when asked, for an error or a queued reference.
 * RefRemap exchanges pointers by binary search, so Sort has to run after its pairs are filled in
 * and before Map.
 */
#include "platform/scene/TypeRegistry.h"

#include <algorithm>

namespace platform {

// The base is initialised before the members, so the text is put together before the strings are
// moved. An empty pointer is shown as "/", as in "a.json: /: not valid JSON", but the member stays
// empty, which SceneLoader::BuildNode tests for.
DataError::DataError(std::string file, std::string pointer, std::string message)
    : std::runtime_error(file + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " + message),
      file(std::move(file)), pointer(std::move(pointer)), message(std::move(message)) {}

namespace {
// Needs the pairs sorted by original. A pointer without a pair, such as one to a node outside the
// copied tree, comes back unchanged.
template <class T> T* Mapped(const std::vector<std::pair<const T*, T*>>& pairs, T* original) {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), original,
                               [](const auto& pair, const T* key) { return pair.first < key; });
    return it != pairs.end() && it->first == original ? it->second : original;
}
} // namespace

void RefRemap::Sort() {
    std::sort(nodes.begin(), nodes.end());
    std::sort(components.begin(), components.end());
}

Node* RefRemap::Map(Node* n) const {
    return Mapped(nodes, n);
}

Component* RefRemap::Map(Component* c) const {
    return Mapped(components, c);
}

// Keeps the parent's address, so the parent must outlive this reader. The sink is copied now:
// setting one on the parent later does not reach readers already made.
FieldReader::FieldReader(const FieldReader& parent, std::string key, size_t index)
    : parent(&parent), key(std::move(key)), index(index), sink(parent.sink) {}

const std::string& FieldReader::File() const {
    return parent != nullptr ? parent->File() : file;
}

std::string FieldReader::Pointer() const {
    std::string out;
    AppendPointer(out);
    return out;
}

void FieldReader::Fail(const std::string& message) const {
    throw DataError(File(), Pointer(), message);
}

FieldReader FieldReader::Sub(std::string key) const& {
    return FieldReader(*this, std::move(key), kNoIndex);
}

FieldReader FieldReader::Sub(size_t index) const& {
    return FieldReader(*this, std::string(), index);
}

// The parent writes first, so tokens come out from the root down: a root at "/nodes/0", the key
// "components" and the index 2 give "/nodes/0/components/2". The root's own pointer is taken as it
// stands, already escaped.
void FieldReader::AppendPointer(std::string& out) const {
    if (parent == nullptr) {
        out += pointer;
        return;
    }
    parent->AppendPointer(out);
    out += '/';
    if (index != kNoIndex) {
        out += std::to_string(index);
        return;
    }
    // JSON pointer escaping of one reference token.
    for (char c : key) {
        // The key "a/b~c" becomes "a~1b~0c".
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
}

void FieldReader::Defer(const nlohmann::json& value,
                        std::function<bool(Node*, const std::string&)> assign) const {
    if (value.is_null()) {
        return; // an explicit null leaves the reference empty
    }
    if (!value.is_string() || value.get<std::string>().empty() || value.get<std::string>()[0] != '@') {
        Fail("expected a reference \"@path\" or \"@path:Type\"");
    }
    if (sink == nullptr) {
        Fail("references are not allowed here");
    }
    std::string text = value.get<std::string>().substr(1);
    PendingRef ref;
    // Copied as text, since this reader and its parents no longer exist when the reference is
    // resolved.
    ref.file = File();
    ref.pointer = Pointer();
    // "@Vehicle/Smokes:Animation" gives the path "Vehicle/Smokes" and the type "Animation".
    // Without a colon the whole text is the path and the type stays empty.
    auto colon = text.find(':');
    ref.path = text.substr(0, colon);
    if (colon != std::string::npos) {
        ref.typeName = text.substr(colon + 1);
    }
    ref.assign = std::move(assign);
    sink->push_back(std::move(ref));
}

namespace {
void ReadFloats(const nlohmann::json& j, float* out, size_t minCount, size_t maxCount, const FieldReader& r) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        r.Fail("expected an array of " + std::to_string(minCount) +
               (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers");
    }
    // The size check above keeps this inside the caller's array. Elements not given keep the
    // caller's defaults.
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            r.Sub(i).Fail("expected a number");
        }
        out[i] = j[i].get<float>();
    }
}
} // namespace

void FieldCodec<Vec2>::Read(const nlohmann::json& j, Vec2& v, const FieldReader& r) {
    float f[2] = {0, 0};
    ReadFloats(j, f, 2, 2, r);
    v = {f[0], f[1]};
}

void FieldCodec<Vec3>::Read(const nlohmann::json& j, Vec3& v, const FieldReader& r) {
    // [3, 4] is read as (3, 4, 0): the whole vector is replaced, so a z that came from a template
    // is not kept.
    float f[3] = {0, 0, 0};
    ReadFloats(j, f, 2, 3, r);
    v = {f[0], f[1], f[2]};
}

void FieldCodec<Color>::Read(const nlohmann::json& j, Color& v, const FieldReader& r) {
    if (j.is_string()) {
        if (!Color::Parse(j.get<std::string>(), v)) {
            r.Fail("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or a colour name");
        }
        return;
    }
    // The last default makes a colour of three numbers opaque.
    float f[4] = {1, 1, 1, 1};
    ReadFloats(j, f, 3, 4, r);
    v = {f[0], f[1], f[2], f[3]};
}

const FieldInfo* TypeInfo::Field(std::string_view fieldName) const {
    for (const auto& f : fields) {
        if (f.name == fieldName) {
            return &f;
        }
    }
    return nullptr;
}

const OpInfo* TypeInfo::Op(std::string_view opName) const {
    for (const auto& o : ops) {
        if (o.name == opName) {
            return &o;
        }
    }
    return nullptr;
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Add(std::unique_ptr<TypeInfo> info, std::type_index type) {
    // The plain pointer is taken while `info` still holds the object; byName becomes the owner in
    // the next step.
    byType[type] = info.get();
    byName[info->name] = std::move(info);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName.find(std::string(name));
    return it == byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

std::unique_ptr<Component> TypeRegistry::Create(std::string_view name) const {
    const TypeInfo* info = Find(name);
    if (info == nullptr) {
        return nullptr;
    }
    auto c = info->create();
    c->type = info;
    return c;
}

// Falls back to the C++ type for a component that was not marked by Create. Without a clone
// function of its own, a type gets a new object with only `enabled` and the registered fields
// copied; other state stays as create() leaves it. An unregistered type gives null.
std::unique_ptr<Component> TypeRegistry::Clone(const Component& c) const {
    const TypeInfo* info = c.Type() != nullptr ? c.Type() : Find(std::type_index(typeid(c)));
    if (info == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Component> copy;
    if (info->clone) {
        copy = info->clone(c);
    } else {
        copy = info->create();
        copy->enabled = c.enabled;
        for (const FieldInfo& field : info->fields) {
            field.copy(*copy, c);
        }
    }
    copy->type = info;
    return copy;
}

void TypeRegistry::AddReset(std::string name, void (*reset)()) {
    otherResets.emplace_back(std::move(name), reset);
}

void TypeRegistry::ResetClassState() const {
    std::vector<std::pair<std::string_view, const std::function<void()>*>> resets;
    for (const auto& [name, info] : byName) {
        if (info->reset) {
            resets.emplace_back(info->name, &info->reset);
        }
    }
    for (const auto& [name, reset] : otherResets) {
        resets.emplace_back(name, &reset);
    }
    // Sorting by name across both sources keeps the order independent of registration. The entries
    // point into byName and otherResets, so a reset must not register anything while the loop
    // runs.
    std::sort(resets.begin(), resets.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [name, reset] : resets) {
        (*reset)();
    }
}

// True means the operation was found and called, not that it had an effect.
bool TypeRegistry::Invoke(Component& c, std::string_view op, const OpArg& arg) {
    if (c.Type() == nullptr) {
        return false;
    }
    const OpInfo* info = c.Type()->Op(op);
    if (info == nullptr) {
        return false;
    }
    info->call(c, arg);
    return true;
}

int TypeRegistry::Invoke(Node& node, std::string_view op, const OpArg& arg) {
    int calls = 0;
    // Snapshot: an operation may add components to this node.
    std::vector<Component*> targets;
    for (const auto& c : node.Components()) {
        targets.push_back(c.get());
    }
    // Components added by an operation are not called in this round. The snapshot holds plain
    // pointers, so its components have to live until the loop ends.
    for (Component* c : targets) {
        if (Invoke(*c, op, arg)) {
            ++calls;
        }
    }
    return calls;
}

} // namespace platform
