#pragma once
// The run trace: JSON lines, one event per line, each with "frame", "time"
// (game time), "unscaled" and "event" plus the event's own fields. The line
// format is a contract for scene tests and outside tools (docs/trace.md).

#include <functional>
#include <iosfwd>
#include <memory>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace mb {

class Trace {
 public:
  using Sink = std::function<void(const nlohmann::json& event)>;

  bool enabled() const { return static_cast<bool>(sink_); }
  void set_sink(Sink sink) { sink_ = std::move(sink); }
  // Writes every event as one line to `out` (which must outlive the trace).
  void write_to(std::ostream& out);
  void emit(uint64_t frame, double time, double unscaled, std::string_view event, nlohmann::json fields);

 private:
  Sink sink_;
};

}  // namespace mb
