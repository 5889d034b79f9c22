// Reading JSON that comes from outside the program (server answers, packaged settings files):
// nesting deeper than a bound is refused before anything copies or converts the document, since
// those steps recurse once per level. Any thread.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class BoundedJson {
 public:
  // Deeper than any document the system reads; as deep as Lua may write into one.
  static constexpr int kMaxDepth = 64;

  // The deepest nesting of arrays and objects in the text (brackets inside strings do not count);
  // counting stops once it passes limit.
  static int Depth(std::string_view text, int limit = kMaxDepth);

  // Parses the text; throws std::runtime_error when it nests deeper than maxDepth, and the
  // parser's own exception when it is not JSON.
  template <class Json = nlohmann::ordered_json>
  static Json ParseOrThrow(std::string_view text, int maxDepth = kMaxDepth) {
    if (Depth(text, maxDepth) > maxDepth)
      throw std::runtime_error("JSON nested deeper than " + std::to_string(maxDepth) + " levels");
    return Json::parse(text);
  }

  // The same without exceptions: a discarded value for a text that is not JSON or nests too deep.
  template <class Json = nlohmann::ordered_json>
  static Json Parse(std::string_view text, int maxDepth = kMaxDepth) {
    if (Depth(text, maxDepth) > maxDepth) return Json(Json::value_t::discarded);
    return Json::parse(text, nullptr, false);
  }
};
