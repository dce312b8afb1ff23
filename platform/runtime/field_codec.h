#pragma once
// How each kind of scene-bound field is read from and written to JSON.
// Other platform areas add their own kinds by specialising FieldCodec<T>
// (a material, a mesh, ...). A codec reports a problem through the context,
// which already knows the file, object, component and field it is reading.

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/runtime/color.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/component.h"

namespace mb {

class Scene;

class LoadContext {
 public:
  using ObjectResolver = std::function<GameObject*(std::string_view path)>;
  using ErrorSink = std::function<void(const std::string& message)>;

  LoadContext(Scene* scene, ObjectResolver resolver, ErrorSink errors)
      : scene_(scene), resolver_(std::move(resolver)), errors_(std::move(errors)) {}
  // A context with no scene: references cannot be resolved, errors are dropped.
  static LoadContext detached() { return LoadContext(nullptr, {}, {}); }

  Scene* scene() const { return scene_; }
  GameObject* resolve_object(std::string_view path) const { return resolver_ ? resolver_(path) : nullptr; }
  // Reports one problem; returns false so codecs can `return ctx.error(...)`.
  bool error(const std::string& message) const {
    if (errors_) errors_(message);
    return false;
  }

 private:
  Scene* scene_;
  ObjectResolver resolver_;
  ErrorSink errors_;
};

template <class T>
struct FieldCodec;  // specialised per field kind

#define MB_DECLARE_CODEC(Type, Name)                                       \
  template <>                                                              \
  struct FieldCodec<Type> {                                                \
    static std::string type_name() { return Name; }                       \
    static bool read(Type& out, const nlohmann::json& j, LoadContext& ctx); \
    static nlohmann::json write(const Type& value);                        \
  }

MB_DECLARE_CODEC(bool, "bool");
MB_DECLARE_CODEC(int, "int");
MB_DECLARE_CODEC(float, "float");
MB_DECLARE_CODEC(double, "double");
MB_DECLARE_CODEC(std::string, "string");
MB_DECLARE_CODEC(glm::vec2, "vec2");
MB_DECLARE_CODEC(glm::vec3, "vec3");
MB_DECLARE_CODEC(Color, "color");
MB_DECLARE_CODEC(ObjectRef, "object");

// A component reference: "/Path/To/Object" (its first component of the kind)
// or "/Path/To/Object#ClassName".
using ComponentTest = bool (*)(Component*);
bool read_component_ref(ComponentRefBase& out, ComponentTest accepts, const std::string& typeName,
                        const nlohmann::json& j, LoadContext& ctx);
nlohmann::json write_component_ref(const ComponentRefBase& ref);
std::string component_type_name(const std::type_info& type);

template <class T>
struct FieldCodec<ComponentRef<T>> {
  static std::string type_name() { return "component<" + component_type_name(typeid(T)) + ">"; }
  static bool read(ComponentRef<T>& out, const nlohmann::json& j, LoadContext& ctx) {
    return read_component_ref(out, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; },
                              component_type_name(typeid(T)), j, ctx);
  }
  static nlohmann::json write(const ComponentRef<T>& value) { return write_component_ref(value); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string type_name() { return "array<" + FieldCodec<T>::type_name() + ">"; }
  static bool read(std::vector<T>& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) return ctx.error("expected an array, got " + std::string(j.type_name()));
    std::vector<T> values(j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) ok = FieldCodec<T>::read(values[i], j[i], ctx) && ok;
    out = std::move(values);
    return ok;
  }
  static nlohmann::json write(const std::vector<T>& values) {
    nlohmann::json j = nlohmann::json::array();
    for (const T& v : values) j.push_back(FieldCodec<T>::write(v));
    return j;
  }
};

// std::vector<bool> is a packed proxy container; spell it out.
template <>
struct FieldCodec<std::vector<bool>> {
  static std::string type_name() { return "array<bool>"; }
  static bool read(std::vector<bool>& out, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json write(const std::vector<bool>& values);
};

}  // namespace mb
