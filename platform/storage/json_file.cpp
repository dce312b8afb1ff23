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

// Walks the document without building it and throws TooDeep when an array
// or object opens at kMaxJsonDepth. (nlohmann's parser callbacks would do
// the same, but its callback parser rescans the parent after every object,
// which makes a long array of objects quadratic.)
struct DepthCheck : nlohmann::json_sax<json> {
  int depth = 0;
  bool open() {
    if (depth++ >= kMaxJsonDepth) throw TooDeep{};
    return true;
  }
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return open(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return --depth, true; }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return --depth, true; }
  // The full parse that follows reports the error.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

}  // namespace

json parse_json_document(std::string_view bytes, const std::string& source) {
  // The depth is checked first, before anything is built.
  try {
    DepthCheck depth;
    json::sax_parse(bytes.begin(), bytes.end(), &depth);
    return json::parse(bytes.begin(), bytes.end());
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
