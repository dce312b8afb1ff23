// `mixblast components`: the reference a scene author works from.

#include <iostream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/run_options.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb::app {

// Builds the JSON entry for one class, which list_components() either dumps as it is or turns into
// text. The keys set here are the ones the text branch looks up, so a key renamed here must be
// renamed there too.
static nlohmann::json describe_class(const ComponentClass& cls) {
  // A default-constructed instance gives the defaults of its fields.
  std::unique_ptr<Component> sample = cls.create();
  nlohmann::json fields = nlohmann::json::array();
  for (const FieldInfo& f : cls.fields())
    fields.push_back({{"name", f.name}, {"type", f.type_name()}, {"default", f.write(*sample)}});
  nlohmann::json ops = nlohmann::json::array();
  for (const OperationInfo& op : cls.operations()) {
    nlohmann::json o = {{"name", op.name}};
    // The key is left out when the operation takes no argument, and the text listing tests for it
    // with contains() to print empty brackets.
    if (!op.argumentType.empty()) o["argument"] = op.argumentType;
    ops.push_back(o);
  }
  return {{"name", cls.name()}, {"fields", fields}, {"operations", ops}};
}

int list_components(bool asJson) {
  // Both formats come from this one array, so they list the same classes in the registry's order.
  nlohmann::json all = nlohmann::json::array();
  for (const ComponentClass* cls : Registry::instance().all()) all.push_back(describe_class(*cls));
  if (asJson) {
    std::cout << all.dump(2) << '\n';
    return 0;
  }
  for (const auto& cls : all) {
    std::cout << cls["name"].get<std::string>() << '\n';
    // The default is printed with dump(), since it can be any JSON type; a string default
    // therefore keeps its quotes, while name and type are plain strings.
    for (const auto& f : cls["fields"])
      std::cout << fmt::format("  {} : {} = {}\n", f["name"].get<std::string>(), f["type"].get<std::string>(),
                               f["default"].dump());
    for (const auto& op : cls["operations"])
      std::cout << fmt::format("  {}({})\n", op["name"].get<std::string>(),
                               op.contains("argument") ? op["argument"].get<std::string>() : "");
  }
  return 0;
}

}  // namespace mb::app
