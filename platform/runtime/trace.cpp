#include "platform/runtime/trace.h"

#include <ostream>

namespace mb {

void Trace::write_to(std::ostream& out) {
  std::ostream* stream = &out;
  sink_ = [stream](const nlohmann::json& event) { *stream << event.dump() << '\n'; };
}

void Trace::emit(uint64_t frame, double time, double unscaled, std::string_view event, nlohmann::json fields) {
  if (!sink_) return;
  nlohmann::json line = {{"frame", frame}, {"time", time}, {"unscaled", unscaled}, {"event", event}};
  for (auto& [key, value] : fields.items()) line[key] = std::move(value);
  sink_(line);
}

}  // namespace mb
