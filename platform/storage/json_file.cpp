/*
 * Turns bytes or a whole file into a JSON document, reporting read and parse failures as
 * JsonFileError with the source first. File contents go through the same parser as in-memory
 * bytes, so both get one nesting limit.
 */
#include "platform/storage/json_file.h"

#include <cstring>

#include "platform/storage/atomic_file.h"

namespace mb {

using nlohmann::json;

namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] ".
std::string without_exception_id(const std::string& text) {
  const size_t end = text.find("] ");
  return text.starts_with("[json.exception.") && end != std::string::npos ? text.substr(end + 2) : text;
}

// Not derived from json::exception, so the depth failure gets its own handler and message.
struct TooDeep {};

}  // namespace

json parse_json_document(std::string_view bytes, const std::string& source) {
  // The callback sees each array or object as it opens, at the depth of its
  // parent, before anything deeper is read.
  auto limit = [](int depth, json::parse_event_t event, json&) {
    // The outermost array or object opens at depth 0, so 256 nested levels pass and the 257th,
    // opening at depth 256, throws.
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth)
      throw TooDeep{};
    return true;
  };
  try {
    return json::parse(bytes.begin(), bytes.end(), limit);
  } catch (const TooDeep&) {
    throw JsonFileError(source + ": arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  } catch (const json::exception& e) {
    throw JsonFileError(source + ": not valid JSON: " + without_exception_id(e.what()));
  }
}

json read_json_document(const std::filesystem::path& path, const std::string& what) {
  FileReadResult read = read_whole_file(path);
  if (read.errorNumber != 0)
    throw JsonFileError(path.string() + ": cannot read the " + what + ": " + std::strerror(read.errorNumber));
  return parse_json_document(read.bytes, path.string());
}

std::string json_excerpt(const json& value, size_t maxChars) {
  // The replace handler keeps dump from throwing on strings that are not valid UTF-8.
  std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  if (text.size() > maxChars) text = text.substr(0, maxChars) + "...";
  return text;
}

}  // namespace mb
