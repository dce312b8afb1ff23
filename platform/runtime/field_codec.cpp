/*
 * Converts scene fields between JSON and C++ values. A read checks the JSON's type and range and
 * reports a mismatch through the LoadContext, whose error() returns false, so failure travels up
 * as the result. Compound values reuse the simple ones: vectors and colour arrays go through
 * read_floats, then the float codec, then read_number. References are stored as text paths,
 * resolved by the context on reading and rebuilt from the referenced object on writing.
 */
#include "platform/runtime/field_codec.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/storage/json_file.h"

namespace mb {

using nlohmann::json;

static std::string got(const json& j) { return std::string(j.type_name()); }

bool FieldCodec<bool>::read(bool& out, const json& j, LoadContext& ctx) {
  if (!j.is_boolean()) return ctx.error("expected true or false, got " + got(j));
  out = j.get<bool>();
  return true;
}
void FieldCodec<bool>::write(const bool& v, json& out) { out = v; }

bool FieldCodec<int>::read(int& out, const json& j, LoadContext& ctx) {
  // Only numbers stored as integers pass: 3 is accepted, 3.0 is refused although whole, and the
  // message then quotes the value.
  if (!j.is_number_integer()) return ctx.error("expected an integer, got " + (j.is_number() ? json_excerpt(j) : got(j)));
  auto v = j.get<int64_t>();
  // Reading into 64 bits first lets a value such as 3000000000 be seen and refused before it is
  // narrowed.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return ctx.error(fmt::format("integer {} is out of range", v));
  out = static_cast<int>(v);
  return true;
}
void FieldCodec<int>::write(const int& v, json& out) { out = v; }

static bool read_number(double& out, const json& j, LoadContext& ctx) {
  if (!j.is_number()) return ctx.error("expected a number, got " + got(j));
  out = j.get<double>();
  if (!std::isfinite(out)) return ctx.error("expected a finite number");
  return true;
}

bool FieldCodec<double>::read(double& out, const json& j, LoadContext& ctx) { return read_number(out, j, ctx); }
void FieldCodec<double>::write(const double& v, json& out) { out = v; }

bool FieldCodec<float>::read(float& out, const json& j, LoadContext& ctx) {
  double d = 0;
  if (!read_number(d, j, ctx)) return false;
  // Checked while still a double, since converting a value beyond float's range is undefined. 1e39
  // is refused, as the largest float is about 3.4e38.
  if (std::fabs(d) > std::numeric_limits<float>::max()) return ctx.error(fmt::format("{} is out of range", d));
  out = static_cast<float>(d);
  return true;
}
void FieldCodec<float>::write(const float& v, json& out) { out = v; }

bool FieldCodec<std::string>::read(std::string& out, const json& j, LoadContext& ctx) {
  if (!j.is_string()) return ctx.error("expected a string, got " + got(j));
  out = j.get<std::string>();
  return true;
}
void FieldCodec<std::string>::write(const std::string& v, json& out) { out = v; }

// Entries past the array's length keep what the caller set, so a caller with `minimum` below `n`
// must preset them. Elements are stored as they are read: if the third is bad, the first two have
// already been replaced.
static bool read_floats(float* out, size_t n, const json& j, LoadContext& ctx, size_t minimum) {
  if (!j.is_array() || j.size() < minimum || j.size() > n)
    return ctx.error(fmt::format("expected an array of {} numbers, got {}", n, j.is_array() ? json_excerpt(j) : got(j)));
  for (size_t i = 0; i < j.size(); ++i)
    if (!FieldCodec<float>::read(out[i], j[i], ctx)) return false;
  return true;
}

bool FieldCodec<glm::vec2>::read(glm::vec2& out, const json& j, LoadContext& ctx) {
  return read_floats(&out.x, 2, j, ctx, 2);
}
void FieldCodec<glm::vec2>::write(const glm::vec2& v, json& out) { out = {v.x, v.y}; }

bool FieldCodec<glm::vec3>::read(glm::vec3& out, const json& j, LoadContext& ctx) {
  return read_floats(&out.x, 3, j, ctx, 3);
}
void FieldCodec<glm::vec3>::write(const glm::vec3& v, json& out) { out = {v.x, v.y, v.z}; }

// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
bool FieldCodec<Color>::read(Color& out, const json& j, LoadContext& ctx) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // Alpha starts opaque because sscanf leaves it alone when only six digits are given: "#ff8000"
    // yields 255, 128, 0 and the preset 255, which becomes (1, 0.502, 0, 1).
    unsigned r = 0, g = 0, b = 0, a = 255;
    int n = std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a);
    // The count alone would accept "#ff80001", whose lone last digit scans as an alpha of 1; the
    // length test admits just seven or nine characters.
    if (n < 3 || (s.size() != 7 && s.size() != 9)) return ctx.error("expected a colour \"#rrggbb\", got \"" + s + "\"");
    out = Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
    return true;
  }
  float v[4] = {1, 1, 1, 1};
  if (!read_floats(v, 4, j, ctx, 3)) return false;
  out = Color(v[0], v[1], v[2], v[3]);
  return true;
}
void FieldCodec<Color>::write(const Color& c, json& out) { out = {c.r, c.g, c.b, c.a}; }

bool FieldCodec<ObjectRef>::read(ObjectRef& out, const json& j, LoadContext& ctx) {
  if (j.is_null()) {
    out = ObjectRef();
    return true;
  }
  if (!j.is_string()) return ctx.error("expected an object path, got " + got(j));
  std::string path = j.get<std::string>();
  GameObject* o = ctx.resolve_object(path);
  if (!o) return ctx.error("no object at path \"" + path + "\"");
  out = ObjectRef(o);
  return true;
}
void FieldCodec<ObjectRef>::write(const ObjectRef& ref, json& out) {
  GameObject* o = ref.get();
  out = o ? json(o->path()) : json(nullptr);
}

// Falls back to the base name for a type without a registry entry, so ask only after registration
// has finished.
std::string component_type_name(const std::type_info& type) {
  const ComponentClass* cls = Registry::instance().find(std::type_index(type));
  return cls ? cls->name() : "Component";
}

// Finds the first component on `o` that the test accepts (and that has the
// class name, when one is given).
static Component* find_accepted(GameObject& o, ComponentTest accepts, std::string_view className) {
  for (Component* c : o.components()) {
    if (!className.empty() && c->class_name() != className) continue;
    // The type test still runs after a name match, so naming a class of the wrong type finds
    // nothing.
    if (accepts(c)) return c;
  }
  return nullptr;
}

bool read_component_ref(ComponentRefBase& out, ComponentTest accepts, const std::string& typeName, const json& j,
                        LoadContext& ctx) {
  if (j.is_null()) {
    out = ComponentRefBase();
    return true;
  }
  if (!j.is_string()) return ctx.error("expected a component path \"/Object#Class\", got " + got(j));
  std::string text = j.get<std::string>();
  size_t hash = text.find('#');
  // Without a '#', `hash` is npos and the whole text is the path. "/Car#Wheel" splits into "/Car"
  // and "Wheel"; "/Car#" leaves the class empty and so behaves like "/Car".
  std::string path = text.substr(0, hash);
  std::string className = hash == std::string::npos ? "" : text.substr(hash + 1);
  GameObject* o = ctx.resolve_object(path);
  if (!o) return ctx.error("no object at path \"" + path + "\"");
  Component* c = find_accepted(*o, accepts, className);
  if (!c)
    return ctx.error(fmt::format("object \"{}\" has no {} component", path, className.empty() ? typeName : className));
  out = ComponentRefBase(c);
  return true;
}

void write_component_ref(const ComponentRefBase& ref, json& out) {
  Component* c = ref.get();
  out = c ? json(c->object().path() + "#" + std::string(c->class_name())) : json(nullptr);
}

bool read_array(const json& j, LoadContext& ctx, const std::function<void(size_t count)>& resize,
                const std::function<bool(size_t index, const json& element)>& readElement) {
  if (!j.is_array()) return ctx.error("expected an array, got " + std::string(j.type_name()));
  resize(j.size());
  bool ok = true;
  // The element is read before `ok` is looked at; the other way round, && would skip the elements
  // after the first failure and their errors would go unreported.
  for (size_t i = 0; i < j.size(); ++i) ok = readElement(i, j[i]) && ok;
  return ok;
}

void write_array(json& out, size_t count, const std::function<void(size_t index, json& element)>& writeElement) {
  // Starts as an array so that a count of 0 gives [] and not null, which read_array would refuse.
  out = json::array();
  for (size_t i = 0; i < count; ++i) {
    json element;
    writeElement(i, element);
    out.push_back(std::move(element));
  }
}

bool FieldCodec<std::vector<bool>>::read(std::vector<bool>& out, const json& j, LoadContext& ctx) {
  if (!j.is_array()) return ctx.error("expected an array of true/false, got " + got(j));
  // Collects into a local so that a bad element leaves `out` as it was. Unlike read_array, this
  // stops at the first failure.
  std::vector<bool> values;
  for (const json& e : j) {
    bool b = false;
    if (!FieldCodec<bool>::read(b, e, ctx)) return false;
    values.push_back(b);
  }
  out = std::move(values);
  return true;
}
void FieldCodec<std::vector<bool>>::write(const std::vector<bool>& values, json& out) {
  out = json::array();
  for (bool b : values) out.push_back(b);
}

}  // namespace mb
