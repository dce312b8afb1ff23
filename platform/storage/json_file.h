#pragma once
// Reading the JSON documents the game is given (scenes, scene parts, input
// scripts, settings). Every document is parsed with a nesting limit, so a
// hostile file cannot exhaust the stack of the parser or of any code that
// walks the result, and every failure names the file.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace mb {

// Arrays and objects nest at most this deep in any document the game reads.
constexpr int kMaxJsonDepth = 256;

// A document that cannot be read or parsed. what(): "SOURCE: problem".
class JsonFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses `bytes`; throws JsonFileError naming `source` when they are not
// JSON, hold a number out of range, or nest deeper than kMaxJsonDepth.
nlohmann::json parse_json_document(std::string_view bytes, const std::string& source);

// Reads and parses a regular file; `what` names it in messages ("scene file").
nlohmann::json read_json_document(const std::filesystem::path& path, const std::string& what);

// A short one-line form of a value for messages: at most `maxChars`
// characters, then "...".
std::string json_excerpt(const nlohmann::json& value, size_t maxChars = 40);

}  // namespace mb
