#pragma once
// How each kind of scene-bound field is read from and written to JSON.
// Other platform areas add their own kinds by specialising FieldCodec<T>
// (a material, a mesh, ...). A codec reports a problem through the context,
// which already knows the file, object, component and field it is reading.
//
// Codecs take and fill JSON by reference, and their bodies live in .cpp
// files (templates route through non-template helpers), so registering a
// class needs only the JSON declarations, not the library.

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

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
    static void write(const Type& value, nlohmann::json& out);            \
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
void write_component_ref(const ComponentRefBase& ref, nlohmann::json& out);
std::string component_type_name(const std::type_info& type);

template <class T>
struct FieldCodec<ComponentRef<T>> {
  static std::string type_name() { return "component<" + component_type_name(typeid(T)) + ">"; }
  static bool read(ComponentRef<T>& out, const nlohmann::json& j, LoadContext& ctx) {
    return read_component_ref(out, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; },
                              component_type_name(typeid(T)), j, ctx);
  }
  static void write(const ComponentRef<T>& value, nlohmann::json& out) { write_component_ref(value, out); }
};

// An array: `resize` is told the element count (not called when `j` is no
// array), then each element is read; every element is tried.
bool read_array(const nlohmann::json& j, LoadContext& ctx, const std::function<void(size_t count)>& resize,
                const std::function<bool(size_t index, const nlohmann::json& element)>& readElement);
void write_array(nlohmann::json& out, size_t count,
                 const std::function<void(size_t index, nlohmann::json& element)>& writeElement);

template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string type_name() { return "array<" + FieldCodec<T>::type_name() + ">"; }
  static bool read(std::vector<T>& out, const nlohmann::json& j, LoadContext& ctx) {
    std::vector<T> values;
    bool isArray = false;
    bool ok = read_array(
        j, ctx,
        [&](size_t count) {
          values.resize(count);
          isArray = true;
        },
        [&](size_t i, const nlohmann::json& e) { return FieldCodec<T>::read(values[i], e, ctx); });
    if (isArray) out = std::move(values);
    return ok;
  }
  static void write(const std::vector<T>& values, nlohmann::json& out) {
    write_array(out, values.size(), [&](size_t i, nlohmann::json& e) { FieldCodec<T>::write(values[i], e); });
  }
};

// std::vector<bool> is a packed proxy container; spell it out.
template <>
struct FieldCodec<std::vector<bool>> {
  static std::string type_name() { return "array<bool>"; }
  static bool read(std::vector<bool>& out, const nlohmann::json& j, LoadContext& ctx);
  static void write(const std::vector<bool>& values, nlohmann::json& out);
};

}  // namespace mb
