#pragma once
// Reports the scene faults of one component at most once per field. Steps
// that run every frame check their references every frame; without the latch
// one missing reference would write a log line per frame.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/handle.h"

namespace mb {

class Component;

class FaultLatch {
 public:
  // Logs the fault (file, object, component, field) the first time `field` is reported.
  void report(const Component& owner, std::string_view field, std::string_view problem);
  // The referenced object, or null after reporting it once.
  GameObject* object(const Component& owner, const ObjectRef& ref, std::string_view field);
  GameObject* entry(const Component& owner, const std::vector<ObjectRef>& refs, size_t index, std::string_view field);
  void set_active(const Component& owner, const ObjectRef& ref, bool on, std::string_view field);
  void set_entry_active(const Component& owner, const std::vector<ObjectRef>& refs, size_t index, bool on,
                        std::string_view field);

 private:
  std::vector<std::string> reported_;  // a handful of field names at most
};

}  // namespace mb
