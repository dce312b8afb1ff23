#pragma once
// The table of component classes: each class's scene-bound fields and
// name-invocable operations. Lookups need no JSON; reading and writing a
// field's value (FieldInfo::read/write) does, in the files that load, save
// or show scenes. Classes fill the table through registry.h.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace mb {

class LoadContext;
class Scene;
class GameObject;
class Component;

// What a number in a field may be; applied to every number of the field's
// value (each coordinate of a vector, each entry of an array).
enum class Bound { Any, NonNegative, Positive };

// Where a pooled copy's references to its original's subtree lead: the
// counterpart in the copy (null when it has none); other objects map to
// themselves.
class CopyMap {
 public:
  virtual ~CopyMap() = default;
  virtual GameObject* map(GameObject* object) const = 0;
};

struct FieldInfo {
  std::string name;
  // Asked when needed: the name of a referenced component class is only
  // known once every class has registered.
  std::string (*typeNameOf)();
  std::function<bool(Component&, const nlohmann::json&, LoadContext&)> read;
  std::function<void(const Component&, nlohmann::json& out)> writeTo;
  // True for the member pointer (given as its type and address) the field
  // was registered with: constraints name fields by member.
  std::function<bool(const std::type_info&, const void*)> isMember;
  // Assigns the field's value of `from` to `to` (both of the class).
  std::function<void(Component& to, const Component& from)> copy;
  // Set for reference fields: points the field's references into a copy.
  std::function<void(Component&, const CopyMap&)> remap;
  bool reference = false;  // an object or component reference (or an array of them)
  Bound bound = Bound::Any;
  size_t minEntries = 0;   // an array the component indexes up to this size
  std::string type_name() const { return typeNameOf(); }
  nlohmann::json write(const Component& component) const;  // the field's current value
};

// Where whole-component checks report; the loader adds file, object and
// component to every message.
class CheckReport {
 public:
  virtual ~CheckReport() = default;
  virtual void error(std::string_view field, const std::string& message) = 0;
  virtual void warning(std::string_view field, const std::string& message) = 0;
};
using ComponentCheck = std::function<void(const Component&, CheckReport&)>;

struct OperationInfo {
  std::string name;
  std::string argumentType;  // empty: takes no argument
  std::function<void(Component&, const nlohmann::json&)> call;
};

class ComponentClass {
 public:
  // How to build an instance in memory the scene provides.
  struct Layout {
    size_t size;
    size_t align;
    Component* (*construct)(void* memory);
  };

  ComponentClass(std::string name, std::type_index type, Layout layout)
      : name_(std::move(name)), type_(type), layout_(layout) {}

  const std::string& name() const { return name_; }
  std::type_index type() const { return type_; }
  const Layout& layout() const { return layout_; }
  // Gives `c` (of this class) the state of a new instance by assignment from
  // a default one, so its containers keep their storage; the Component base
  // keeps its identity. Null for classes that cannot be assigned.
  using Reset = void (*)(Component& c);
  Reset reset() const { return reset_; }
  void set_reset(Reset reset) { reset_ = reset; }
  // A free-standing instance (for defaults); scenes build theirs in place.
  std::unique_ptr<Component> create() const;
  const std::vector<FieldInfo>& fields() const { return fields_; }
  const std::vector<OperationInfo>& operations() const { return operations_; }
  const FieldInfo* find_field(std::string_view name) const;
  const OperationInfo* find_operation(std::string_view name) const;
  const std::vector<ComponentCheck>& checks() const { return checks_; }

  // Which per-frame steps the class overrides: the scene only walks
  // components that have work in a step.
  struct Steps {
    bool fixed = true, update = true, late = true;
  };
  const Steps& steps() const { return steps_; }
  void set_steps(Steps steps) { steps_ = steps; }

  void add_field(FieldInfo field) { fields_.push_back(std::move(field)); }
  void add_operation(OperationInfo op) { operations_.push_back(std::move(op)); }
  void add_check(ComponentCheck check) { checks_.push_back(std::move(check)); }
  // The field registered with `member` (type and address of a member
  // pointer); throws std::logic_error when there is none.
  FieldInfo& field_of_member(const std::type_info& type, const void* member);

 private:
  std::string name_;
  std::type_index type_;
  Layout layout_;
  Reset reset_ = nullptr;
  std::vector<FieldInfo> fields_;
  std::vector<OperationInfo> operations_;
  std::vector<ComponentCheck> checks_;
  Steps steps_;
};

// Loads one section of a scene file's "assets" (meshes, materials, ...).
using AssetLoader = std::function<void(Scene&, const nlohmann::json&, LoadContext&)>;

// Handles an extra key of an object's scene entry (e.g. "model"): called after the
// object's transform is read and before its components and children, so
// the children it makes can be extended by the entry's own children.
using ObjectKeyLoader = std::function<void(Scene&, GameObject&, bool isTemplate, const nlohmann::json&, LoadContext&)>;

// Makes a per-scene service (`scene.system<T>()`) as a load ends.
using SceneServiceMaker = void (*)(Scene&);

// The process-wide table of classes. Filled by static registrations before
// main() and only read afterwards.
class Registry {
 public:
  static Registry& instance();
  ComponentClass& add(std::string name, std::type_index type, ComponentClass::Layout layout);
  const ComponentClass* find(std::string_view name) const;
  const ComponentClass* find(std::type_index type) const;
  std::vector<const ComponentClass*> all() const;  // sorted by name

  // Sections load by `order` (lower first, then by name), so an asset can
  // name assets of an earlier section (materials name textures).
  void add_asset_loader(std::string section, AssetLoader loader, int order = 0);
  const AssetLoader* find_asset_loader(std::string_view section) const;
  int asset_loader_order(std::string_view section) const;

  void add_object_key(std::string key, ObjectKeyLoader loader);
  const ObjectKeyLoader* find_object_key(std::string_view key) const;

  // Services a level's frames would otherwise make on first use: each load
  // makes them once its objects are on (by `order`, lower first, then by
  // name), so that no frame allocates one.
  void add_scene_service(std::string name, SceneServiceMaker make, int order = 0);
  void make_scene_services(Scene& scene) const;

 private:
  std::map<std::string, std::unique_ptr<ComponentClass>, std::less<>> byName_;
  std::map<std::type_index, ComponentClass*> byType_;
  struct OrderedLoader {
    AssetLoader load;
    int order;
  };
  std::map<std::string, OrderedLoader, std::less<>> assetLoaders_;
  std::map<std::string, ObjectKeyLoader, std::less<>> objectKeys_;
  struct Service {
    int order;
    std::string name;
    SceneServiceMaker make;
  };
  std::vector<Service> services_;  // sorted
};

}  // namespace mb
