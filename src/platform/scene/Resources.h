#pragma once

#include "platform/scene/Node.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {

// Data files under one resources folder, named by resource path ("Game/Prefab/Traffic/Bus", the ".json"
// may be left out; "Sprites/Car.svg"). Parsed JSON, folder listings and templates are cached for the
// engine's lifetime, so every scene load gets the same template object and changes made to a template
// persist.
class Resources {
  public:
    explicit Resources(std::filesystem::path root = {}) : root(std::move(root)) {}

    const std::filesystem::path& Root() const { return root; }
    void SetRoot(std::filesystem::path folder) { root = std::move(folder); }
    // The file of a resource path (".json" added when the path names no extension).
    std::filesystem::path FileOf(const std::string& resourcePath) const;
    bool Exists(const std::string& resourcePath) const;

    // Files on their way (a web page downloads the music after the first frame): what asks for one before
    // it arrives does without it, quietly, and gets it once it is there. Paths as FileOf gives them.
    void Expect(const std::filesystem::path& file);
    void Arrived(const std::filesystem::path& file);
    bool Coming(const std::filesystem::path& file) const;

    // Parsed JSON of a resource; throws DataError when missing or malformed.
    const nlohmann::json& Json(const std::string& resourcePath);

    // The template stored at that path; throws DataError when missing or malformed, or when it includes
    // itself (directly or through other templates).
    Node& Template(const std::string& resourcePath);
    // Every template in that folder, in file-name order; empty when the folder does not exist. The folder
    // is listed once, like the templates it names.
    std::vector<Node*> LoadAll(const std::string& folder);
    // Every template loaded so far, in path order.
    std::vector<const Node*> LoadedTemplates() const;

    // A cached asset of any type, built once by `load` from its resource path.
    template <class T, class Load> std::shared_ptr<T> Asset(const std::string& resourcePath, Load load) {
        auto key = std::string(typeid(T).name()) + "|" + resourcePath;
        auto it = assets.find(key);
        if (it != assets.end()) {
            return std::static_pointer_cast<T>(it->second);
        }
        std::shared_ptr<T> asset = load(resourcePath);
        assets[key] = asset;
        return asset;
    }

  private:
    std::filesystem::path root;
    std::map<std::string, nlohmann::json> json;
    std::map<std::string, std::unique_ptr<Node>> templates;
    std::set<std::string> loading; // templates being built: meeting one again is a cycle
    std::map<std::string, std::vector<std::string>> listings; // LoadAll's folders: their templates' names
    std::map<std::string, std::shared_ptr<void>> assets;
    std::set<std::filesystem::path> coming;
};

} // namespace platform
