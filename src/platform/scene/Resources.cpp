/*
 * Turns resource paths into files below the root and keeps what was read from them. Template takes
 * its data from Json and builds it with a SceneLoader, which calls Template again for a template
 * named inside, so one request can load several files. LoadAll goes through Template as well and
 * shares its cache. A failed read or build throws and caches no result for that path, so a later
 * request tries again.
 */
#include "platform/scene/Resources.h"

#include "platform/scene/ResourceFile.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"

#include <algorithm>

namespace platform {

std::filesystem::path Resources::FileOf(const std::string& resourcePath) const {
    std::filesystem::path p = root / resourcePath;
    if (!p.has_extension()) {
        p += ".json";
    }
    return p;
}

bool Resources::Exists(const std::string& resourcePath) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(FileOf(resourcePath), ec);
}

void Resources::Expect(const std::filesystem::path& file) {
    // Normalised as text, without touching the disk, so "a/./b" and "a/b" are one entry here, in
    // Arrived and in Coming.
    coming.insert(file.lexically_normal());
}

void Resources::Arrived(const std::filesystem::path& file) {
    coming.erase(file.lexically_normal());
}

bool Resources::Coming(const std::filesystem::path& file) const {
    return !coming.empty() && coming.contains(file.lexically_normal());
}

const nlohmann::json& Resources::Json(const std::string& resourcePath) {
    auto it = json.find(resourcePath);
    if (it != json.end()) {
        return it->second;
    }
    std::filesystem::path file = FileOf(resourcePath);
    std::string text;
    std::string why;
    if (!ReadResourceFile(root, file, text, why)) {
        throw DataError(file.string(), "", why);
    }
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        throw DataError(file.string(), "", "not valid JSON");
    }
    return json.emplace(resourcePath, std::move(parsed)).first->second;
}

Node& Resources::Template(const std::string& resourcePath) {
    // "Bus" and "Bus.json" share one key and so one template object.
    std::string key = resourcePath;
    if (key.size() > 5 && key.ends_with(".json")) {
        key.resize(key.size() - 5);
    }
    auto it = templates.find(key);
    if (it != templates.end()) {
        return *it->second;
    }
    // When A names B and B names A, the second request for A arrives here while A is still being
    // built, and stops before it recurses without end.
    if (loading.contains(key)) {
        throw DataError(FileOf(key).string(), "", kTemplateCycle);
    }
    const nlohmann::json& data = Json(key);
    loading.insert(key);
    std::unique_ptr<Node> node;
    try {
        SceneLoader loader(*this);
        node = loader.LoadTemplate(data, FileOf(key).string());
    } catch (...) {
        // Left in the set, the key would make the next request report a cycle that is not there.
        loading.erase(key);
        throw;
    }
    loading.erase(key);
    Node& ref = *node;
    templates.emplace(key, std::move(node));
    return ref;
}

std::vector<Node*> Resources::LoadAll(const std::string& folder) {
    auto listed = listings.find(folder);
    if (listed == listings.end()) {
        std::vector<std::string> names;
        std::error_code ec;
        // With the error code a missing folder gives an empty loop instead of an exception, and
        // the empty list is then cached like a full one.
        for (const auto& entry : std::filesystem::directory_iterator(root / folder, ec)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") {
                names.push_back(entry.path().stem().string());
            }
        }
        std::sort(names.begin(), names.end());
        listed = listings.emplace(folder, std::move(names)).first;
    }
    const std::vector<std::string>& names = listed->second;
    std::vector<Node*> out;
    out.reserve(names.size());
    for (const auto& n : names) {
        out.push_back(&Template(folder + "/" + n));
    }
    return out;
}

std::vector<const Node*> Resources::LoadedTemplates() const {
    std::vector<const Node*> all;
    for (const auto& [path, node] : templates) {
        all.push_back(node.get());
    }
    return all;
}

} // namespace platform
