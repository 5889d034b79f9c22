// The signed init request that start-up posts to the init server, and the reading of its answer
// (InitResponse). Built and read on the main thread by the start-up component's init routine.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

class InitRequest {
 public:
  using Form = std::vector<std::pair<std::string, std::string>>;

  // The form fields in their wire order: time, env, language, channel, verstionCode, sign, system,
  // gameId. "sign" is the MD5 of the "time" text followed by the salt.
  static Form Build(int64_t unixSeconds, const std::string& salt);
  // Whole seconds since 1970-01-01 UTC, truncated.
  static int64_t NowSeconds();
};

class InitResponse {
 public:
  using Json = nlohmann::ordered_json;
  // Deciphers the enciphered "data" text under the key; none (or an exception) when it fails.
  using Decipher = std::function<std::optional<std::string>(const std::string& text, const std::string& key)>;

  enum class Outcome {
    NotJson,       // "init jsonInfo is error ": retry after 1 s
    NoData,        // "code" not "200" or no usable "data": retry after 1 s
    DecipherFailed,  // enciphered "data" fails to decipher or parse: retry at once
    Taken,         // "data" in hand
  };

  struct Result {
    Outcome outcome = Outcome::NotJson;
    std::string code;      // the text of "code" (for the facade's log record)
    std::string failure;   // why deciphering or parsing the enciphered data failed
    std::string clearText;  // the deciphered data text (logged by the caller)
    Json data;
  };

  // Reads an answer text. Without a key "data" must be a JSON object; with one it is the object's
  // JSON text enciphered under the key. A text nested deeper than BoundedJson::kMaxDepth is not
  // JSON; deciphered data nested that deep fails to decipher.
  static Result Read(const std::string& text, const std::string& key, const Decipher& decipher);

  enum class Version { Current, Newer, Unreadable };
  // Takes the addresses, "useAPM" and "phpLossURL" of data into GameURL and GameSetting when its
  // "loginURL" is not empty (storing data in GameURL.data), and compares its "versionCode" with the
  // package's. An empty login address takes nothing and reads as Current.
  static Version Take(const Json& data, std::string* apkLink);
};
