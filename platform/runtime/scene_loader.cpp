/*
 * Turns a scene's JSON document into live objects and components, and writes objects back to the
 * same form to make copies. Loading has two phases: build() creates objects and attaches
 * components while queuing each component with its JSON in pending_, then read_fields() fills the
 * queue in, so a field can refer to an object that comes later in the document. Problems found on
 * the way are collected in the loader's lists, and load_json() decides afterwards whether they end
 * the load. Copies take the same path: describe() produces the JSON, build_copy() builds from it
 * and points references within the original at the copy.
 */
#include "platform/runtime/scene_loader.h"

#include <cmath>
#include <new>

#include <fmt/format.h>

#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/storage/json_file.h"

namespace mb {

using nlohmann::json;

// Keys the loader handles itself. build_one() reports a key that is neither here nor registered as
// an object key, so a new built-in key has to be added here too.
static const char* kObjectKeys[] = {"name",  "tag",        "active",   "position", "rotation",
                                    "scale", "components", "children", "pool"};

// Records the problem and returns, so loading goes on and one pass can report many. With source
// "a.json" and place "(top)" the text is "a.json: (top): message".
void SceneLoader::problem(const std::string& where, const std::string& message) {
  errors_.push_back(fmt::format("{}: {}: {}", source_, where, message));
}

// Unlike a problem, a warning does not make load_json() throw.
void SceneLoader::warning(const std::string& where, const std::string& message) {
  warnings_.push_back(fmt::format("{}: {}: {}", source_, where, message));
}

// Sections load in a fixed order whatever their order in the document: assets, templates, objects,
// and field values last. An unknown section is reported and the rest still loads; a top-level
// "name" is accepted but not used here.
void SceneLoader::load_document(const json& document) {
  if (!document.is_object()) {
    problem("(top)", "a scene file must be a JSON object with \"objects\"");
    return;
  }
  for (const auto& [key, value] : document.items())
    if (key != "objects" && key != "templates" && key != "assets" && key != "name")
      problem("(top)", "unknown section \"" + key + "\"");
  if (document.contains("assets")) load_assets(document["assets"]);
  // Templates are built first, so they exist by the time the object key loaders of ordinary
  // objects run.
  for (const char* section : {"templates", "objects"}) {
    if (!document.contains(section)) continue;
    const json& list = document[section];
    if (!list.is_array()) {
      problem(section, "expected an array of objects");
      continue;
    }
    bool templates = std::string_view(section) == "templates";
    // The last argument is the place to report when an entry is too broken to have a path of its
    // own.
    for (const json& desc : list) build(desc, nullptr, templates, templates ? "template:" : "/");
  }
  // Runs once for both sections, after all objects are built; resolving paths any earlier would
  // miss objects further down the document.
  read_fields([this](std::string_view path) { return scene_.find(path); });
}

void SceneLoader::load_assets(const json& assets) {
  if (!assets.is_object()) {
    problem("assets", "expected an object of asset sections");
    return;
  }
  // The names are copied out because the sections run in the order the registry gives their
  // loaders, not in document order. The stable sort leaves sections of equal order as items()
  // listed them.
  std::vector<std::string> sections;
  for (const auto& [section, value] : assets.items()) sections.push_back(section);
  const Registry& registry = Registry::instance();
  std::stable_sort(sections.begin(), sections.end(), [&](const std::string& a, const std::string& b) {
    return registry.asset_loader_order(a) < registry.asset_loader_order(b);
  });
  for (const std::string& section : sections) {
    const json& value = assets[section];
    const AssetLoader* loader = Registry::instance().find_asset_loader(section);
    if (!loader) {
      problem("assets", "unknown asset section \"" + section + "\"");
      continue;
    }
    std::string where = "assets." + section;
    // Assets load before the document's objects are built, so this resolver cannot find those
    // objects yet.
    LoadContext ctx(&scene_, [this](std::string_view p) { return scene_.find(p); },
                    [this, where](const std::string& m) { problem(where, m); });
    // Loaders report a broken file by name; whatever else escapes one (out
    // of memory, a size too large) is still a load error, not a crash.
    try {
      (*loader)(scene_, value, ctx);
    } catch (const SceneLoadError&) {
      // Passed on unchanged, which ends the whole load; the handlers below instead record a
      // problem and go on with the next section. This clause has to stay ahead of the
      // std::exception one.
      throw;
    } catch (const std::bad_alloc&) {
      // std::bad_alloc derives from std::exception, so its own message needs a clause before the
      // general one.
      problem(where, "out of memory while loading this section");
    } catch (const std::exception& e) {
      problem(where, fmt::format("this section could not be loaded: {}", e.what()));
    }
  }
}

// Builds an entry with all its descendants and returns the object of the entry itself, or null if
// that one could not be made. A broken child is skipped with its subtree and does not change the
// result. Component fields stay unread until read_fields().
GameObject* SceneLoader::build(const json& desc, GameObject* parent, bool isTemplate, const std::string& where) {
  struct Pending {
    const json* desc;
    GameObject* parent;
    int depth;
  };
  GameObject* first = nullptr;
  // Pre-order, children in file order: the same order a recursive walk
  // would create objects and attach components in.
  std::vector<Pending> stack{{&desc, parent, 1}};
  while (!stack.empty()) {
    // Taken by value: pop_back() destroys the stack's element, and the pushes below may move the
    // storage.
    Pending p = stack.back();
    stack.pop_back();
    // An entry without a usable name has no path, so it is reported under its parent, or under the
    // caller's text at the root.
    std::string at = p.parent ? p.parent->path() : where;
    GameObject* o = build_one(*p.desc, p.parent, isTemplate, at);
    if (!first) first = o;
    if (!o) continue;
    // A duplicate is reported but stays in the scene and still gets its children.
    if (!paths_.insert(o->path()).second)
      problem(o->path(), "another object has the same path; object paths must be unique");
    if (!p.desc->contains("children")) continue;
    const json& children = (*p.desc)["children"];
    if (!children.is_array()) {
      problem(o->path(), "\"children\" must be an array");
    } else if (!children.empty() && p.depth >= kMaxObjectDepth) {
      problem(o->path(), fmt::format("objects nest deeper than {} levels; its children are not loaded", kMaxObjectDepth));
    } else {
      // Pushed back to front because the stack pops the last one first: for children A and B, B is
      // pushed before A, so A and its whole subtree are done before B starts.
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({&*it, o, p.depth + 1});
    }
  }
  return first;
}

// Makes or extends one object, without its children. A missing name is the one error that yields
// null; a bad value under another key is reported and skipped, and the object is kept.
GameObject* SceneLoader::build_one(const json& desc, GameObject* parent, bool isTemplate, const std::string& where) {
  if (!desc.is_object() || !desc.contains("name") || !desc["name"].is_string()) {
    problem(where, "an object needs a \"name\" string");
    return nullptr;
  }
  std::string name = desc["name"].get<std::string>();
  // A child made by an object key (a model's node) is extended, not doubled.
  GameObject* made = nullptr;
  // Only children still marked as made by a key qualify, so an object from an earlier entry is not
  // taken over. If several match, the last one is used.
  if (parent)
    for (GameObject* child : parent->children())
      if (child->name() == name && madeByKey_.contains(child)) made = child;
  GameObject& o = made ? *made : scene_.new_object(name, parent, isTemplate);
  if (made) madeByKey_.erase(made);  // a second entry of the same name makes its own object
  std::string path = o.path();
  const Registry& registry = Registry::instance();
  for (const auto& [key, value] : desc.items())
    if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys) &&
        !registry.find_object_key(key))
      problem(path, "unknown key \"" + key + "\"");
  if (desc.contains("tag")) {
    if (desc["tag"].is_string()) o.set_tag(desc["tag"].get<std::string>());
    else problem(path, "\"tag\" must be a string");
  }
  if (desc.contains("active")) {
    if (desc["active"].is_boolean()) o.activeSelf_ = desc["active"].get<bool>();
    else problem(path, "\"active\" must be true or false");
  }
  read_transform(o, desc, path);
  if (desc.contains("pool")) read_pool(o, desc["pool"], isTemplate && !parent, path);
  // Object keys must run before "components" here and before build() goes on to "children", since
  // both look for what these keys made and extend it.
  for (const auto& [key, value] : desc.items())
    if (const ObjectKeyLoader* loader = registry.find_object_key(key)) run_object_key(o, key, *loader, value, isTemplate);
  if (desc.contains("components")) add_components(o, desc["components"], path);
  return &o;
}

// Marks what the key's loader makes (new children, new components on `o`
// and on those children) so the entry's own children and components extend it.
void SceneLoader::run_object_key(GameObject& o, const std::string& key, const ObjectKeyLoader& loader,
                                 const json& value, bool isTemplate) {
  // Whatever lies past these counts after the call is taken as made by the loader. That holds as
  // long as loaders append to the two lists and neither remove nor reorder.
  size_t children = o.children().size(), components = o.components().size();
  std::string where = o.path() + ": " + key;
  // Later objects of the document do not exist yet, and the context gets an empty resolver.
  LoadContext ctx(&scene_, {}, [&](const std::string& m) { problem(o.path(), key + ": " + m); });
  loader(scene_, o, isTemplate, value, ctx);
  for (size_t i = components; i < o.components().size(); ++i) madeComponents_.insert(o.components()[i]);
  // Goes down the whole new subtree, since a nested entry may extend a node at any level. `o`
  // itself is not marked; only its new components are. A std::function is used so the lambda can
  // call itself.
  std::function<void(GameObject&)> mark = [&](GameObject& made) {
    madeByKey_.insert(&made);
    for (Component* c : made.components()) madeComponents_.insert(c);
    for (GameObject* child : made.children()) mark(*child);
  };
  for (size_t i = children; i < o.children().size(); ++i) mark(*o.children()[i]);
}

// A template's "pool": how many copies of it the load makes ready.
void SceneLoader::read_pool(GameObject& o, const json& value, bool templateRoot, const std::string& where) {
  // The range is tested as a 64-bit number before the value is narrowed to int, so 5000000000 is
  // compared whole instead of wrapping. A value written 4.0 is a float to the JSON library and is
  // refused.
  if (!templateRoot) return problem(where, "\"pool\" belongs on a template of the \"templates\" section");
  if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<int64_t>() > Scene::kMaxPooledCopies)
    return problem(where, fmt::format("\"pool\" must be a whole number of copies from 0 to {}, not {}",
                                      Scene::kMaxPooledCopies, json_excerpt(value)));
  // Only recorded: the template's components are not filled in yet, so no copy can be made of it
  // here. A count of 0 is valid and records nothing.
  if (int count = value.get<int>(); count > 0) scene_.declaredPools_.emplace_back(&o, count);
}

void SceneLoader::read_transform(GameObject& o, const json& desc, const std::string& where) {
  // Reads one vector, or returns `fallback` when the key is missing, unreadable or out of range,
  // so a half-read value never reaches the object.
  auto vec = [&](const char* key, glm::vec3 fallback) {
    if (!desc.contains(key)) return fallback;
    glm::vec3 v = fallback;
    bool scale = std::string_view(key) == "scale";
    LoadContext ctx(&scene_, {}, [&](const std::string& m) { problem(where, std::string(key) + ": " + m); });
    // A single number scales all axes alike: "scale": 2 gives (2, 2, 2).
    if (scale && desc[key].is_number()) {
      if (!FieldCodec<float>::read(v.x, desc[key], ctx)) return fallback;
      v = glm::vec3(v.x);
    } else if (!FieldCodec<glm::vec3>::read(v, desc[key], ctx)) {
      return fallback;
    }
    // Compares magnitudes, so the limit holds for both signs; a coordinate exactly at the limit
    // passes.
    if (glm::any(glm::greaterThan(glm::abs(v), glm::vec3(kMaxCoordinate)))) {
      ctx.error(fmt::format("{} is beyond {:g}", json_excerpt(desc[key]), kMaxCoordinate));
      return fallback;
    }
    // Tests for exactly 0 on any axis: [1, 0, 1] is refused, while a negative factor as in [1, -1,
    // 1] is accepted.
    if (scale && glm::any(glm::equal(v, glm::vec3(0.0f)))) {
      ctx.error(fmt::format("{} has an axis of 0; an object cannot be flattened to nothing", json_excerpt(desc[key])));
      return fallback;
    }
    return v;
  };
  // Keys left out keep the current values: defaults, or a model node's own.
  if (desc.contains("position")) o.set_local_position(vec("position", o.local_position()));
  if (desc.contains("rotation")) o.set_local_euler_angles(vec("rotation", glm::vec3(0.0f)));
  if (desc.contains("scale")) o.set_local_scale(vec("scale", o.local_scale()));
}

// Attaches the listed components, or claims ones a key made, and queues them. A bad entry is
// skipped and the others are still attached.
void SceneLoader::add_components(GameObject& o, const json& list, const std::string& where) {
  if (!list.is_array()) {
    problem(where, "\"components\" must be an array");
    return;
  }
  for (const json& desc : list) {
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string()) {
      problem(where, "a component needs a \"type\" string");
      continue;
    }
    std::string type = desc["type"].get<std::string>();
    const ComponentClass* cls = Registry::instance().find(type);
    if (!cls) {
      problem(where, "unknown component type \"" + type + "\" (see `mixblast components`)");
      continue;
    }
    // A component of this class that a model made configures that one.
    Component* made = nullptr;
    for (Component* c : o.components())
      if (&c->component_class() == cls && madeComponents_.contains(c)) made = c;
    // Each made component can be claimed once. With one made component and two entries of its
    // class, the first entry configures it and the second attaches a new one.
    if (made) madeComponents_.erase(made);
    Component& c = made ? *made : scene_.attach(o, *cls);
    // Points into the JSON document, which must stay alive and unchanged until read_fields() has
    // run.
    pending_.push_back({&c, &desc, where});
  }
}

namespace {

// The first number of `value` (a number, or numbers in arrays) outside the bound.
const json* out_of_bound(const json& value, Bound bound) {
  // Any bound other than NonNegative is treated as Positive, so the caller must filter out
  // Bound::Any. At 0, NonNegative passes and Positive fails.
  if (value.is_number()) {
    double d = value.get<double>();
    return (bound == Bound::NonNegative ? d < 0.0 : d <= 0.0) ? &value : nullptr;
  }
  if (value.is_array())
    for (const json& e : value)
      if (const json* bad = out_of_bound(e, bound)) return bad;
  // Strings, objects, null and arrays without a bad number count as within the bound.
  return nullptr;
}

// Whole-component checks report with the component's place.
class ComponentReport : public CheckReport {
 public:
  using Sink = std::function<void(const std::string&, const std::string&)>;
  ComponentReport(std::string where, Sink errors, Sink warnings)
      : where_(std::move(where)), errors_(std::move(errors)), warnings_(std::move(warnings)) {}
  void error(std::string_view field, const std::string& message) override { errors_(at(field), message); }
  void warning(std::string_view field, const std::string& message) override { warnings_(at(field), message); }

 private:
  // Gives "path: Class.field", the same form read_fields() uses for a single field.
  std::string at(std::string_view field) const { return fmt::format("{}.{}", where_, field); }
  std::string where_;
  Sink errors_, warnings_;
};

}  // namespace

// Constraints of a field that read well, and the warnings about a field the
// game needs set: `value` is null when the scene does not give the field.
// `where` is asked only for a problem: most fields have none.
void SceneLoader::check_field(const FieldInfo& field, const json* value, const std::function<std::string()>& where) {
  // Tests the JSON value rather than the component's member, so the message can quote the
  // offending number even from inside an array.
  if (value && field.bound != Bound::Any)
    if (const json* bad = out_of_bound(*value, field.bound))
      problem(where(), fmt::format("must be {}, got {}", field.bound == Bound::Positive ? "greater than 0" : "0 or more",
                                 json_excerpt(*bad)));
  // An unset reference is a warning, not a problem. In an array each null is named by index:
  // [null, "a"] warns about entry 0.
  if (field.reference) {
    if (!value || value->is_null()) warning(where(), "is not set");
    else if (value->is_array())
      for (size_t i = 0; i < value->size(); ++i)
        if ((*value)[i].is_null()) warning(fmt::format("{}[{}]", where(), i), "is not set");
  }
  // A missing field, null or a non-array counts as 0 entries, so a field that needs 2 warns when
  // it is left out as well as when it has 1.
  size_t entries = value && value->is_array() ? value->size() : 0;
  if (field.minEntries > entries)
    warning(where(), fmt::format("has {} entries; the component reads {}", entries, field.minEntries));
}

// Works through pending_ in three passes: read all fields, run the class checks, then call
// on_load(). Each pass finishes for all queued components before the next begins, so on_load() can
// look at other components whose fields are already read.
void SceneLoader::read_fields(const std::function<GameObject*(std::string_view)>& resolve) {
  for (const PendingFields& p : pending_) {
    Component& c = *p.component;
    const ComponentClass& cls = c.component_class();
    for (const auto& [key, value] : p.desc->items()) {
      const std::function<std::string()> where = [&, &key = key] { return fmt::format("{}: {}.{}", p.objectPath, cls.name(), key); };
      if (key == "type") continue;
      if (key == "enabled") {
        if (value.is_boolean()) c.enabled_ = value.get<bool>();
        else problem(where(), "must be true or false");
        continue;
      }
      const FieldInfo* field = cls.find_field(key);
      if (!field) {
        problem(where(), "unknown field (see `mixblast components`)");
        continue;
      }
      LoadContext ctx(&scene_, resolve, [&](const std::string& m) { problem(where(), m); });
      // Limits are checked only on a value that was read, so a failed read does not draw a second
      // message.
      if (field->read(c, value, ctx)) check_field(*field, &value, where);
    }
    // Fields the scene leaves out go through the same check with null, which can only lead to
    // warnings.
    for (const FieldInfo& field : cls.fields())
      if (!p.desc->contains(field.name))
        check_field(field, nullptr, [&] { return fmt::format("{}: {}.{}", p.objectPath, cls.name(), field.name); });
  }
  // Class checks look across objects, so they run once every field is read.
  for (const PendingFields& p : pending_) {
    const ComponentClass& cls = p.component->component_class();
    if (cls.checks().empty()) continue;
    ComponentReport report(
        fmt::format("{}: {}", p.objectPath, cls.name()), [this](const std::string& w, const std::string& m) { problem(w, m); },
        [this](const std::string& w, const std::string& m) { warning(w, m); });
    for (const ComponentCheck& check : cls.checks()) check(*p.component, report);
  }
  // Also runs for components with reported problems, because errors are judged only after the
  // loader has finished.
  for (const PendingFields& p : pending_) p.component->on_load();
  // Drops the pointers into the JSON, which the caller may free after this.
  pending_.clear();
}

// The copy is built as an ordinary object even when the original is a template. If its root cannot
// be built, the result is null and no fields are read.
GameObject* SceneLoader::build_copy(const json& desc, GameObject* parent, const std::string& originalPath) {
  GameObject* copy = build(desc, parent, false, "copy of " + originalPath);
  if (!copy) return nullptr;
  read_fields([&](std::string_view path) -> GameObject* {
    if (path == originalPath) return copy;
    // The slash test keeps similar names apart: for an original "A/Gun", "A/Gun/Barrel" is looked
    // up in the copy as "Barrel", while "A/Gunner" goes to the scene.
    if (path.starts_with(originalPath) && path.size() > originalPath.size() && path[originalPath.size()] == '/')
      return copy->find_child(path.substr(originalPath.size() + 1));
    return scene_.find(path);
  });
  return copy;
}

// The reverse of build(): it uses the same keys, so the result can be loaded again. "pool" and
// registered object keys are not written; what those keys made appears as plain components and
// children. Destroyed parts are left out.
json SceneLoader::describe(const GameObject& o) {
  json desc = {{"name", o.name()}, {"tag", o.tag()}, {"active", o.active_self()}};
  glm::vec3 p = o.local_position(), r = o.local_euler_angles(), s = o.local_scale();
  desc["position"] = {p.x, p.y, p.z};
  desc["rotation"] = {r.x, r.y, r.z};
  desc["scale"] = {s.x, s.y, s.z};
  json comps = json::array();
  for (const Component* c : o.components()) {
    if (c->destroyed_) continue;
    json cj = {{"type", c->class_name()}, {"enabled", c->enabled()}};
    for (const FieldInfo& f : c->component_class().fields()) cj[f.name] = f.write(*c);
    comps.push_back(std::move(cj));
  }
  desc["components"] = std::move(comps);
  json kids = json::array();
  for (const GameObject* child : o.children())
    if (!child->destroyed()) kids.push_back(describe(*child));
  desc["children"] = std::move(kids);
  return desc;
}

// ---------------------------------------------------------------- Scene entry points

namespace {

json read_json_file(const std::filesystem::path& path, const char* what) {
  // Callers such as check_file() catch SceneLoadError, so a file error is turned into one here.
  try {
    return read_json_document(path, what);
  } catch (const JsonFileError& e) {
    throw SceneLoadError({e.what()});
  }
}

// An object whose members are all objects is a container of named things
// (an asset section, a group of clips); anything else is one asset.
bool is_container(const json& value) {
  // An empty object counts as one asset. {"a": {}, "b": {}} is a container, {"a": {}, "b": 1} is
  // not.
  if (!value.is_object() || value.empty()) return false;
  for (const auto& [key, member] : value.items())
    if (!member.is_object()) return false;
  return true;
}

// Adds the assets of `from` to `into`: containers merge member by member,
// each asset may be defined by one file only.
void merge_assets(json& into, json& from, const std::string& where, std::vector<std::string>& problems) {
  // What `into` already holds wins. If it has clip "walk" and the part brings "walk" and "run",
  // "run" is moved over, and "walk" is reported unless both sides are containers. `from` is left
  // with moved-out values.
  for (auto&& [key, value] : from.items()) {
    std::string at = where + "." + key;
    if (!into.contains(key)) into[key] = std::move(value);
    else if (is_container(into[key]) && is_container(value)) merge_assets(into[key], value, at, problems);
    else problems.push_back(fmt::format("{}: already defined by the including scene or another part", at));
  }
}

// Moves one scene part (assets, templates and objects, no further includes)
// into the scene document.
void merge_part(json& document, json part, const std::string& source, std::vector<std::string>& problems) {
  if (!part.is_object()) {
    problems.push_back(source + ": (top): a scene part must be a JSON object");
    return;
  }
  // "name" is ignored. Any other key, a nested "include" among them, is reported, as is a known
  // section of the wrong JSON type.
  for (auto&& [key, value] : part.items()) {
    if (key == "assets" && value.is_object()) {
      if (!document.contains("assets")) document["assets"] = json::object();
      merge_assets(document["assets"], value, source + ": assets", problems);
    } else if ((key == "templates" || key == "objects") && value.is_array()) {
      json& list = document[key];
      // operator[] adds a missing key as null. Without this line a part with an empty list would
      // leave that null behind, and load_document() would report it as not being an array.
      if (list.is_null()) list = json::array();
      for (json& o : value) list.push_back(std::move(o));
    } else if (key != "name") {
      problems.push_back(fmt::format("{}: (top): \"{}\" is not a section a scene part can have", source, key));
    }
  }
}

// A scene may list scene parts under "include" (paths relative to the scene
// file); their objects follow the scene's own, so the whole is one document
// that reloads as one.
void expand_includes(json& document, const std::filesystem::path& scenePath) {
  if (!document.is_object() || !document.contains("include")) return;
  // Copied before the erase, which frees the original. The key must go, because load_document()
  // would report it as an unknown section.
  const json includes = document["include"];
  document.erase("include");
  if (!includes.is_array()) throw SceneLoadError({scenePath.string() + ": include: expected an array of file names"});
  std::vector<std::string> problems;
  for (const json& entry : includes) {
    if (!entry.is_string()) {
      problems.push_back(scenePath.string() + ": include: every entry must be a file name");
      continue;
    }
    std::filesystem::path partPath = scenePath.parent_path() / entry.get<std::string>();
    try {
      merge_part(document, read_json_document(partPath, "scene part"), partPath.string(), problems);
    } catch (const JsonFileError& e) {
      problems.push_back(fmt::format("{}: include: {}", scenePath.string(), e.what()));
    }
  }
  // Thrown after all parts were tried, so one error lists every bad part. This comes before the
  // lenient option is looked at, so that option does not cover include problems.
  if (!problems.empty()) throw SceneLoadError(problems);
}

}  // namespace

static json read_scene_document(const std::filesystem::path& path) {
  json document = read_json_file(path, "scene file");
  expand_includes(document, path);
  return document;
}

// The file and its parts are read before load_json() clears the scene, so an unreadable file
// throws while the current scene is still in place.
void Scene::load_file(const std::filesystem::path& path) { load_json(read_scene_document(path), path.string()); }

// Replaces the scene's contents and returns the problems instead of judging them. load_json() and
// check_file() share it; pools, activation and services are left to load_json().
LoadReport Scene::build_document(const json& document, const std::string& sourceName) {
  clear();
  sourceName_ = sourceName;
  loading_ = true;
  SceneLoader loader(*this, sourceName);
  loader.load_document(document);
  loading_ = false;
  return {loader.errors(), loader.warnings()};
}

// With errors, a strict load empties the scene and throws, while a lenient one keeps what was
// built and lists the errors ahead of the warnings.
void Scene::load_json(json document, const std::string& sourceName) {
  LoadReport report = build_document(document, sourceName);
  loadWarnings_ = std::move(report.warnings);
  if (!report.errors.empty()) {
    if (!options_.lenientLoad) {
      clear();
      throw SceneLoadError(report.errors);
    }
    // Leniently loaded: what could be read is in place.
    loadWarnings_.insert(loadWarnings_.begin(), report.errors.begin(), report.errors.end());
  }
  // Moved only now, because the loader's queue pointed into this document while build_document()
  // ran.
  document_ = std::make_unique<json>(std::move(document));
  loading_ = true;
  fill_pools();
  loading_ = false;
  switchingOnLoad_ = true;
  // Walks a copy of the list, so the loop stays valid if activation changes roots_.
  for (GameObject* root : std::vector<GameObject*>(roots_)) root->refresh_active(true);
  switchingOnLoad_ = false;
  Registry::instance().make_scene_services(*this);
  // Indexing with a fresh size() each round also reaches systems that a loaded() call appends.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->loaded();
}

// A trial load that returns its problems instead of throwing them. It replaces whatever the scene
// held and leaves it empty, whether or not the file was good.
LoadReport Scene::check_file(const std::filesystem::path& path) {
  LoadReport report;
  try {
    report = build_document(read_scene_document(path), path.string());
  } catch (const SceneLoadError& e) {
    report.errors = e.problems();
  }
  clear();
  return report;
}

// New copies from the original's scene-file form, off until placed.
void Scene::build_copies(const GameObject& original, int count, std::vector<GameObject*>& out) {
  // Described once and reused for all `count` copies.
  json desc = SceneLoader::describe(original);
  desc["active"] = original.active_self();
  const std::string path = original.path();
  for (int i = 0; i < count; ++i) {
    // A fresh loader per copy, since the duplicate-path set would otherwise carry over and could
    // report the next copy's paths as already taken.
    SceneLoader loader(*this, sourceName_);
    GameObject* copy = loader.build_copy(desc, nullptr, path);
    for (const std::string& p : loader.errors()) log(p);
    copy->copyOf_ = original.ref();
    out.push_back(copy);
  }
}

// Takes a reusable copy if there is one and builds a new one otherwise. copiesMade_ counts all
// calls, copiesBuilt_ just those that had to build.
GameObject& Scene::instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                               GameObject* parent) {
  ++copiesMade_;
  GameObject* copy = reuse_copy(original);
  if (!copy) {
    ++copiesBuilt_;
    std::vector<GameObject*> built;
    loading_ = true;
    build_copies(original, 1, built);
    loading_ = false;
    copy = built.front();
  }
  // Placed before it is switched on, so code run by the activation of a root copy finds it at its
  // final position and rotation.
  copy->set_position(position);
  copy->set_rotation(rotation);
  if (parent) copy->set_parent(parent, true);
  else copy->refresh_active(true);
  return *copy;
}

}  // namespace mb
