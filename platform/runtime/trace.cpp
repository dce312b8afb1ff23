#include "platform/runtime/trace.h"

#include <cmath>
#include <ostream>

#include <nlohmann/json.hpp>

namespace mb {

void Trace::write_to(std::ostream& out) {
  std::ostream* stream = &out;
  // Names from a scene may be invalid UTF-8: replaced, never an exception.
  sink_ = [stream](const nlohmann::json& event) {
    *stream << event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  };
}

void Trace::emit(uint64_t frame, double time, double unscaled, std::string_view event, nlohmann::json fields) {
  if (!sink_) return;
  // Microseconds are plenty and hide the noise of summing frame times.
  auto rounded = [](double t) { return std::round(t * 1e6) / 1e6; };
  nlohmann::json line = {{"frame", frame}, {"time", rounded(time)}, {"unscaled", rounded(unscaled)}, {"event", event}};
  for (auto& [key, value] : fields.items()) line[key] = std::move(value);
  sink_(line);
}

}  // namespace mb
