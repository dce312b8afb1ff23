#pragma once
// Builds objects from the scene-file format (docs/scene-format.md) and checks
// every value against the registered fields, their constraints and the
// classes' own checks. Problems are collected, each naming the file, the
// object path, the component and the field: errors (the scene is refused
// unless loaded leniently) and warnings (faults the game copes with at run
// time: references that are not set, arrays shorter than the component
// reads).

#include <functional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/component_class.h"

namespace mb {

class Scene;
class GameObject;
class Component;
struct FieldInfo;

// Objects nest at most this deep (a root object is at depth 1).
constexpr int kMaxObjectDepth = 100;
// Positions and scales are finite floats no larger than this.
constexpr float kMaxCoordinate = 1e6f;

class SceneLoader {
 public:
  SceneLoader(Scene& scene, std::string sourceName) : scene_(scene), source_(std::move(sourceName)) {}

  // Loads a whole scene document into the (empty) scene.
  void load_document(const nlohmann::json& document);
  // Builds a copy of `desc` (an object entry) under `parent`; paths that start
  // with `originalPath` resolve inside the copy.
  GameObject* build_copy(const nlohmann::json& desc, GameObject* parent, const std::string& originalPath);

  const std::vector<std::string>& errors() const { return errors_; }
  const std::vector<std::string>& warnings() const { return warnings_; }

  // The scene-file form of an existing object and its subtree, with current
  // field values.
  static nlohmann::json describe(const GameObject& object);

 private:
  struct PendingFields {
    Component* component;
    const nlohmann::json* desc;
    std::string objectPath;
  };
  // Builds `desc` and its subtree (iteratively: the depth is the file's).
  GameObject* build(const nlohmann::json& desc, GameObject* parent, bool isTemplate, const std::string& where);
  GameObject* build_one(const nlohmann::json& desc, GameObject* parent, bool isTemplate, const std::string& where);
  void run_object_key(GameObject& o, const std::string& key, const ObjectKeyLoader& loader, const nlohmann::json& value,
                      bool isTemplate);
  void read_transform(GameObject& o, const nlohmann::json& desc, const std::string& where);
  void read_pool(GameObject& o, const nlohmann::json& value, bool templateRoot, const std::string& where);
  void add_components(GameObject& o, const nlohmann::json& list, const std::string& where);
  void read_fields(const std::function<GameObject*(std::string_view)>& resolve);
  void check_field(const FieldInfo& field, const nlohmann::json* value, const std::function<std::string()>& where);
  void load_assets(const nlohmann::json& assets);
  void problem(const std::string& where, const std::string& message);
  void warning(const std::string& where, const std::string& message);

  Scene& scene_;
  std::string source_;
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
  std::vector<PendingFields> pending_;
  std::set<std::string> paths_;  // of the objects built so far
  std::unordered_set<GameObject*> madeByKey_;
  std::unordered_set<Component*> madeComponents_;
};

}  // namespace mb
