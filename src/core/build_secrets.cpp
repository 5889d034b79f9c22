#include "core/build_secrets.h"

#include <nlohmann/json.hpp>

namespace {

std::optional<std::string> Text(const nlohmann::json& doc, const char* key, std::string& out) {
  auto it = doc.find(key);
  if (it == doc.end() || it->is_null()) {
    out.clear();
    return std::nullopt;
  }
  if (!it->is_string()) return std::string("\"") + key + "\" is not a text";
  out = it->get<std::string>();
  return std::nullopt;
}

bool Printable(const std::string& s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

bool LowerHex(const std::string& s) {
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> BuildSecrets::Apply(std::string_view text) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::string("the file is not a JSON object");
  std::string salt, key, appId;
  if (auto e = Text(doc, "signSalt", salt)) return e;
  if (auto e = Text(doc, "initDataKey", key)) return e;
  if (auto e = Text(doc, "crashReportAppId", appId)) return e;
  if (salt.size() != 15 || !Printable(salt)) return std::string("\"signSalt\" is not 15 printable ASCII characters");
  if (!key.empty() && key.size() != 8) return std::string("\"initDataKey\" is not 8 characters");
  if (!appId.empty() && (appId.size() != 10 || !LowerHex(appId)))
    return std::string("\"crashReportAppId\" is not 10 lowercase hexadecimal digits");
  signSalt = std::move(salt);
  initDataKey = std::move(key);
  crashReportAppId = std::move(appId);
  return std::nullopt;
}

void BuildSecrets::Reset() {
  signSalt.clear();
  initDataKey.clear();
  crashReportAppId.clear();
}
