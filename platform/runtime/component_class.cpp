/*
 * Keeps the process-wide tables that turn names and C++ types into component classes, asset
 * loaders, object keys and scene services. Registrations fill them first; lookups then hand out
 * pointers into the tables, null for an unknown name. A class found this way gives its fields and
 * operations by linear search and builds free-standing instances.
 */
#include "platform/runtime/component_class.h"

#include <algorithm>
#include <tuple>

#include <nlohmann/json.hpp>

#include "platform/runtime/component.h"

namespace mb {

nlohmann::json FieldInfo::write(const Component& component) const {
  nlohmann::json out;
  writeTo(component, out);
  return out;
}

// Built on the first call, so static registrations in other source files can use it whatever order
// they run in.
Registry& Registry::instance() {
  static Registry registry;
  return registry;
}

ComponentClass& Registry::add(std::string name, std::type_index type,
                              ComponentClass::Layout layout) {
  // The name is copied here because it is moved into the map key below. The map owns the class on
  // the heap, so the returned reference stays good as more classes are added.
  auto cls = std::make_unique<ComponentClass>(name, type, layout);
  ComponentClass& ref = *cls;
  byType_[type] = &ref;
  byName_[std::move(name)] = std::move(cls);
  return ref;
}

const ComponentClass* Registry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentClass* Registry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ComponentClass*> Registry::all() const {
  std::vector<const ComponentClass*> out;
  for (const auto& [name, cls] : byName_) out.push_back(cls.get());
  return out;
}

void Registry::add_asset_loader(std::string section, AssetLoader loader, int order) {
  assetLoaders_[std::move(section)] = {std::move(loader), order};
}

const AssetLoader* Registry::find_asset_loader(std::string_view section) const {
  auto it = assetLoaders_.find(section);
  return it == assetLoaders_.end() ? nullptr : &it->second.load;
}

// An unknown section gets 0, the same as a loader added without an order.
int Registry::asset_loader_order(std::string_view section) const {
  auto it = assetLoaders_.find(section);
  return it == assetLoaders_.end() ? 0 : it->second.order;
}

void Registry::add_scene_service(std::string name, SceneServiceMaker make, int order) {
  Service service{order, std::move(name), make};
  // Inserting at the upper bound of (order, name) keeps the list sorted: adding (0, "b"), (0,
  // "a"), (-1, "c") leaves c, a, b.
  auto at = std::upper_bound(services_.begin(), services_.end(), service, [](const Service& a, const Service& b) {
    return std::tie(a.order, a.name) < std::tie(b.order, b.name);
  });
  services_.insert(at, std::move(service));
}

void Registry::make_scene_services(Scene& scene) const {
  for (const Service& service : services_) service.make(scene);
}

void Registry::add_object_key(std::string key, ObjectKeyLoader loader) { objectKeys_[std::move(key)] = std::move(loader); }

const ObjectKeyLoader* Registry::find_object_key(std::string_view key) const {
  auto it = objectKeys_.find(key);
  return it == objectKeys_.end() ? nullptr : &it->second;
}

std::unique_ptr<Component> ComponentClass::create() const {
  // Plain operator new pairs with the `delete` of the unique_ptr (components
  // need no more than the default alignment, checked at registration).
  return std::unique_ptr<Component>(layout_.construct(::operator new(layout_.size)));
}

const FieldInfo* ComponentClass::find_field(std::string_view name) const {
  for (const FieldInfo& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

// Asks each field's own predicate and passes over fields without one. The reference points into
// fields_, so adding another field may invalidate it.
FieldInfo& ComponentClass::field_of_member(const std::type_info& type, const void* member) {
  for (FieldInfo& f : fields_)
    if (f.isMember && f.isMember(type, member)) return f;
  throw std::logic_error(name_ + ": a constraint names a member that is not a registered field");
}

const OperationInfo* ComponentClass::find_operation(std::string_view name) const {
  for (const OperationInfo& op : operations_)
    if (op.name == name) return &op;
  return nullptr;
}

}  // namespace mb
