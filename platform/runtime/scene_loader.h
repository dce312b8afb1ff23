#pragma once
// Builds objects from the scene-file format (docs/scene-format.md) and checks
// every value against the registered fields. Problems are collected, each
// naming the file, the object path, the component and the field.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mb {

class Scene;
class GameObject;
class Component;

class SceneLoader {
 public:
  SceneLoader(Scene& scene, std::string sourceName) : scene_(scene), source_(std::move(sourceName)) {}

  // Loads a whole scene document into the (empty) scene.
  void load_document(const nlohmann::json& document);
  // Builds a copy of `spec` (an object spec) under `parent`; paths that start
  // with `originalPath` resolve inside the copy.
  GameObject* build_copy(const nlohmann::json& spec, GameObject* parent, const std::string& originalPath);

  const std::vector<std::string>& problems() const { return problems_; }

  // The scene-file form of an existing object and its subtree, with current
  // field values.
  static nlohmann::json describe(const GameObject& object);

 private:
  struct PendingFields {
    Component* component;
    const nlohmann::json* spec;
    std::string objectPath;
  };
  GameObject* build(const nlohmann::json& spec, GameObject* parent, bool isTemplate, const std::string& where);
  void read_transform(GameObject& o, const nlohmann::json& spec, const std::string& where);
  void add_components(GameObject& o, const nlohmann::json& list, const std::string& where);
  void read_fields(const std::function<GameObject*(std::string_view)>& resolve);
  void load_assets(const nlohmann::json& assets);
  void problem(const std::string& where, const std::string& message);

  Scene& scene_;
  std::string source_;
  std::vector<std::string> problems_;
  std::vector<PendingFields> pending_;
};

}  // namespace mb
