#pragma once
// One registration per component class: its scene-bound fields and its
// name-invocable operations. Scene loading, validation, copying templates,
// delayed calls by name, UI button bindings, the inspector and
// `mixblast components` all read this one table.
//
//   MB_REGISTER_COMPONENT(Game_Controller, [](mb::ClassBuilder<Game_Controller>& c) {
//     c.field("uiLC", &Game_Controller::uiLC);
//     c.operation("LevelComplete", &Game_Controller::LevelComplete);
//   });
//
// A field's default is the value its member initialiser gives.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/field_codec.h"

namespace mb {

class Component;

struct FieldInfo {
  std::string name;
  // Asked when needed: the name of a referenced component class is only
  // known once every class has registered.
  std::string (*typeNameOf)();
  std::function<bool(Component&, const nlohmann::json&, LoadContext&)> read;
  std::function<nlohmann::json(const Component&)> write;
  std::string type_name() const { return typeNameOf(); }
};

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
  // A free-standing instance (for defaults); scenes build theirs in place.
  std::unique_ptr<Component> create() const;
  const std::vector<FieldInfo>& fields() const { return fields_; }
  const std::vector<OperationInfo>& operations() const { return operations_; }
  const FieldInfo* find_field(std::string_view name) const;
  const OperationInfo* find_operation(std::string_view name) const;

  // Which per-frame steps the class overrides: the scene only walks
  // components that have work in a step.
  struct Steps {
    bool fixed = true, update = true, late = true;
  };
  const Steps& steps() const { return steps_; }
  void set_steps(Steps steps) { steps_ = steps; }

  void add_field(FieldInfo field) { fields_.push_back(std::move(field)); }
  void add_operation(OperationInfo op) { operations_.push_back(std::move(op)); }

 private:
  std::string name_;
  std::type_index type_;
  Layout layout_;
  std::vector<FieldInfo> fields_;
  std::vector<OperationInfo> operations_;
  Steps steps_;
};

// True when T (or a base between T and Component) overrides the step: the
// inherited member's pointer type names the class that declares it.
template <class T>
ComponentClass::Steps overridden_steps() {
  using Plain = void (Component::*)();
  return {!std::is_same_v<decltype(&T::on_fixed_update), Plain>, !std::is_same_v<decltype(&T::on_update), Plain>,
          !std::is_same_v<decltype(&T::on_late_update), Plain>};
}

// Loads one section of a scene file's "assets" (meshes, materials, ...).
using AssetLoader = std::function<void(Scene&, const nlohmann::json&, LoadContext&)>;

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

 private:
  std::map<std::string, std::unique_ptr<ComponentClass>, std::less<>> byName_;
  std::map<std::type_index, ComponentClass*> byType_;
  struct OrderedLoader {
    AssetLoader load;
    int order;
  };
  std::map<std::string, OrderedLoader, std::less<>> assetLoaders_;
};

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ComponentClass& cls) : cls_(cls) {}

  // "type" and "enabled" are the scene file's own keys of a component.
  // `member` may belong to a base class that several components share.
  template <class F, class B>
    requires std::is_base_of_v<B, T>
  ClassBuilder& field(std::string name, F B::*member) {
    if (name == "type" || name == "enabled") throw std::logic_error(cls_.name() + ": field name \"" + name + "\" is reserved");
    cls_.add_field({std::move(name), &FieldCodec<F>::type_name,
                    [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                      return FieldCodec<F>::read(static_cast<T&>(c).*member, j, ctx);
                    },
                    [member](const Component& c) { return FieldCodec<F>::write(static_cast<const T&>(c).*member); }});
    return *this;
  }

  ClassBuilder& operation(std::string name, void (T::*fn)()) {
    cls_.add_operation({std::move(name), "", [fn](Component& c, const nlohmann::json&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }

  // An operation with one argument (a UI event passing a value).
  template <class A>
  ClassBuilder& operation(std::string name, void (T::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    cls_.add_operation({std::move(name), FieldCodec<Arg>::type_name(), [fn](Component& c, const nlohmann::json& j) {
                          Arg value{};
                          LoadContext ctx = LoadContext::detached();
                          FieldCodec<Arg>::read(value, j, ctx);
                          (static_cast<T&>(c).*fn)(value);
                        }});
    return *this;
  }

 private:
  ComponentClass& cls_;
};

template <class T>
bool register_component(const char* name, void (*describe)(ClassBuilder<T>&)) {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned components are not supported");
  ComponentClass& cls = Registry::instance().add(
      name, typeid(T), {sizeof(T), alignof(T), [](void* memory) -> Component* { return new (memory) T(); }});
  cls.set_steps(overridden_steps<T>());
  ClassBuilder<T> builder(cls);
  if (describe) describe(builder);
  return true;
}

template <class T>
bool register_component(const char* name) {
  return register_component<T>(name, nullptr);
}

#define MB_REGISTER_COMPONENT(Type, ...) \
  [[maybe_unused]] static const bool mbRegistered_##Type = ::mb::register_component<Type>(#Type __VA_OPT__(, ) __VA_ARGS__)

}  // namespace mb
