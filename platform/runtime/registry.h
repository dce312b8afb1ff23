#pragma once
// One registration per component class: its scene-bound fields and its
// name-invocable operations go into the class table (component_class.h),
// which scene loading, validation, copying templates, delayed calls by
// name, UI button bindings, the inspector and `mixblast components` read.
//
//   MB_REGISTER_COMPONENT(Game_Controller, [](mb::ClassBuilder<Game_Controller>& c) {
//     MB_FIELD(c, uiLC);  // the member's own name is its scene name
//     c.operation("LevelComplete", &Game_Controller::LevelComplete);
//     c.non_negative(&Game_Controller::delay);         // constraints follow the fields
//   });
//
// A field's default is the value its member initialiser gives. Constraints
// (non_negative, positive, min_entries) and whole-component checks are
// applied by the scene loader and `mixblast check`.
//
// Registered class, field and operation names are scene data: scene files,
// delayed calls and UI bindings spell them. They are never renamed, however
// odd they look (`majic`, `temprature`, `list_one`).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/component_class.h"
#include "platform/runtime/field_codec.h"
#include "platform/runtime/field_names.h"
#include "platform/runtime/game_object.h"

namespace mb {

// True when T (or a base between T and Component) overrides the step: the
// inherited member's pointer type names the class that declares it.
template <class T>
ComponentClass::Steps overridden_steps() {
  using Plain = void (Component::*)();
  return {!std::is_same_v<decltype(&T::on_fixed_update), Plain>, !std::is_same_v<decltype(&T::on_update), Plain>,
          !std::is_same_v<decltype(&T::on_late_update), Plain>};
}

template <class F>
constexpr bool is_reference_field = std::is_same_v<F, ObjectRef> || std::is_base_of_v<ComponentRefBase, F>;
template <class F>
constexpr bool is_reference_field<std::vector<F>> = is_reference_field<F>;

// Points a reference field into a copy by the rule loading a copy follows:
// an object by its counterpart, a component by the first one of its class
// on the counterpart.
template <class F>
struct CopyRemap;
template <>
struct CopyRemap<ObjectRef> {
  static void apply(ObjectRef& ref, const CopyMap& map) {
    if (GameObject* o = ref.get()) ref = ObjectRef(map.map(o));
  }
};
template <class T>
struct CopyRemap<ComponentRef<T>> {
  static void apply(ComponentRef<T>& ref, const CopyMap& map) {
    Component* c = ref.get();
    if (!c) return;
    GameObject* to = map.map(&c->object());
    if (to == &c->object()) return;
    ref = ComponentRef<T>();
    if (!to) return;
    for (Component* candidate : to->components())
      if (candidate->class_name() == c->class_name())
        if (T* typed = dynamic_cast<T*>(candidate)) {
          ref = ComponentRef<T>(typed);
          return;
        }
  }
};
template <class F>
struct CopyRemap<std::vector<F>> {
  static void apply(std::vector<F>& refs, const CopyMap& map) {
    for (F& ref : refs) CopyRemap<F>::apply(ref, map);
  }
};

template <class T>
class ClassBuilder {
 public:
  using Class = T;
  explicit ClassBuilder(ComponentClass& cls) : cls_(cls) {}

  // "type" and "enabled" are the scene file's own keys of a component.
  // `member` may belong to a base class that several components share.
  template <class F, class B>
    requires std::is_base_of_v<B, T>
  ClassBuilder& field(std::string name, F B::*member) {
    if (name == "type" || name == "enabled") throw std::logic_error(cls_.name() + ": field name \"" + name + "\" is reserved");
    note_field_offset(typeid(T), offset_of(member), name);
    cls_.add_field({std::move(name), &FieldCodec<F>::type_name,
                    [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                      return FieldCodec<F>::read(static_cast<T&>(c).*member, j, ctx);
                    },
                    [member](const Component& c, nlohmann::json& out) {
                      FieldCodec<F>::write(static_cast<const T&>(c).*member, out);
                    },
                    [own = static_cast<F T::*>(member)](const std::type_info& type, const void* other) {
                      return type == typeid(F T::*) && *static_cast<F T::* const*>(other) == own;
                    },
                    [member](Component& to, const Component& from) {
                      static_cast<T&>(to).*member = static_cast<const T&>(from).*member;
                    },
                    remap_of(member), is_reference_field<F>});
    return *this;
  }

  // Durations, counts, masses and sizes: no number of these fields may be
  // below 0 (positive: not even 0).
  template <class... M>
  ClassBuilder& non_negative(M... members) {
    (set_bound(members, Bound::NonNegative), ...);
    return *this;
  }
  template <class... M>
  ClassBuilder& positive(M... members) {
    (set_bound(members, Bound::Positive), ...);
    return *this;
  }
  // The component reads entries 0..count-1 of this array field.
  template <class F, class B>
  ClassBuilder& min_entries(F B::*member, size_t count) {
    field_of(member).minEntries = count;
    return *this;
  }
  // A reference the component works without (an empty or unset one is
  // no fault, so loading does not warn about it).
  template <class F, class B>
  ClassBuilder& optional(F B::*member) {
    field_of(member).reference = false;
    return *this;
  }
  // A check of the whole component after its fields are read (a binding
  // that names an operation of another object, ...).
  ClassBuilder& check(void (*fn)(const T&, CheckReport&)) {
    cls_.add_check([fn](const Component& c, CheckReport& report) { fn(static_cast<const T&>(c), report); });
    return *this;
  }

  // The member's distance from T's Component base, taken on storage that
  // holds no live T: only addresses are formed, nothing is read.
  template <class F, class B>
  static std::ptrdiff_t offset_of(F B::*member) {
    union Probe {
      Probe() {}
      ~Probe() {}
      T object;
    } probe;
    const char* base = reinterpret_cast<const char*>(static_cast<const Component*>(&probe.object));
    return reinterpret_cast<const char*>(&(probe.object.*member)) - base;
  }

  // The class checks its references every frame: each field's fault is
  // reported once (see field_names.h).
  ClassBuilder& report_faults_once() {
    note_faults_once(typeid(T));
    return *this;
  }

  ClassBuilder& operation(std::string name, void (T::*fn)()) {
    cls_.add_operation({std::move(name), "", [fn](Component& c, const nlohmann::json&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }

  // An operation that also returns something for its C++ callers; called by
  // name, the result is dropped.
  template <class R>
    requires(!std::is_void_v<R>)
  ClassBuilder& operation(std::string name, R (T::*fn)()) {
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
  template <class F, class B>
  static std::function<void(Component&, const CopyMap&)> remap_of(F B::*member) {
    if constexpr (is_reference_field<F>)
      return [member](Component& c, const CopyMap& map) { CopyRemap<F>::apply(static_cast<T&>(c).*member, map); };
    else
      return {};
  }

  // Members are compared as members of T: a field may be registered
  // through a base class or through T.
  template <class F, class B>
  FieldInfo& field_of(F B::*member) {
    F T::*own = member;
    return cls_.field_of_member(typeid(F T::*), &own);
  }
  template <class F, class B>
  void set_bound(F B::*member, Bound bound) {
    field_of(member).bound = bound;
  }

  ComponentClass& cls_;
};

template <class T>
bool register_component(const char* name, void (*describe)(ClassBuilder<T>&)) {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned components are not supported");
  ComponentClass& cls = Registry::instance().add(
      name, typeid(T), {sizeof(T), alignof(T), [](void* memory) -> Component* { return new (memory) T(); }});
  cls.set_steps(overridden_steps<T>());
  // A removed copy is made new again by assignment from a default instance.
  if constexpr (std::is_copy_assignable_v<T>)
    cls.set_reset([](Component& c) {
      static const T blank{};
      static_cast<T&>(c) = blank;
    });
  ClassBuilder<T> builder(cls);
  if (describe) describe(builder);
  return true;
}

template <class T>
bool register_component(const char* name) {
  return register_component<T>(name, nullptr);
}

// Registers a field under its member's own name: `MB_FIELD(c, uiLC)`.
#define MB_FIELD(builder, member) \
  (builder).field(#member, &std::remove_cvref_t<decltype(builder)>::Class::member)

#define MB_REGISTER_COMPONENT(Type, ...) \
  [[maybe_unused]] static const bool mbRegistered_##Type = ::mb::register_component<Type>(#Type __VA_OPT__(, ) __VA_ARGS__)

}  // namespace mb
