/*
 * Builds the signed form for the init server and turns the answer into settings in two steps. Read
 * classifies the text and extracts the data object without touching global state; Take then writes
 * the addresses into GameURL and compares versions. Callers should call Take only on a result
 * whose outcome is Taken.
 */
#include "client/init_request.h"

#include <chrono>

#include "core/bounded_json.h"
#include "core/game_setting.h"
#include "core/game_url.h"
#include "core/setting_config.h"
#include "core/utility.h"

namespace {

// Makes field types irrelevant to callers: absent and null give "", a string its content, anything
// else its JSON form. A code sent as 200 or "200" therefore compares equal to "200".
std::string Text(const InitResponse::Json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

}  // namespace

InitRequest::Form InitRequest::Build(int64_t unixSeconds, const std::string& salt) {
  // One text serves both the time field and the signature; the two must match exactly.
  std::string time = std::to_string(unixSeconds);
  Form form;
  form.emplace_back("time", time);
  form.emplace_back("env", GameSetting::DevelopEnv);
  form.emplace_back("language", GameSetting::language);
  form.emplace_back("channel", VOVudu::Utility::GetChannel());
  form.emplace_back("verstionCode", std::to_string(GameSetting::versionCode));
  form.emplace_back("sign", VOVudu::Utility::UserMd5(time + salt));
  form.emplace_back("system", GameSetting::OS);
  form.emplace_back("gameId", GameURL::gameId);
  return form;
}

int64_t InitRequest::NowSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

InitResponse::Result InitResponse::Read(const std::string& text, const std::string& key, const Decipher& decipher) {
  Result r;
  // Too deep a document reads as no JSON at all: a failed answer, retried as the Part's others.
  Json doc = BoundedJson::Parse<Json>(text);
  if (doc.is_discarded() || !doc.is_object()) {
    r.outcome = Outcome::NotJson;
    return r;
  }
  r.code = Text(doc, "code");
  // Set ahead of the checks, so each early return below reports NoData.
  r.outcome = Outcome::NoData;
  if (r.code != "200") return r;
  auto it = doc.find("data");
  if (it == doc.end() || it->is_null()) return r;
  if (key.empty()) {
    if (!it->is_object()) return r;
    r.data = std::move(*it);
    r.outcome = Outcome::Taken;
    return r;
  }
  // Every failure in here, including an exception from the decipher function, ends as
  // DecipherFailed with its reason. clearText is filled before parsing, so the caller can still
  // log text that did not parse.
  try {
    if (!it->is_string()) throw std::runtime_error("data is not a text");
    std::optional<std::string> clear = decipher ? decipher(it->get<std::string>(), key) : std::nullopt;
    if (!clear) throw std::runtime_error("data does not decipher");
    r.clearText = *clear;
    Json data = BoundedJson::ParseOrThrow<Json>(*clear);
    if (!data.is_object()) throw std::runtime_error("data is not a JSON object");
    r.data = std::move(data);
    r.outcome = Outcome::Taken;
  } catch (const std::exception& e) {
    r.outcome = Outcome::DecipherFailed;
    r.failure = e.what();
  }
  return r;
}

InitResponse::Version InitResponse::Take(const Json& data, std::string* apkLink) {
  if (Text(data, "loginURL").empty()) return Version::Current;
  GameURL::data = data;
  GameURL::inNet = Text(data, "inNet");
  GameURL::inApk = Text(data, "inApk");
  GameURL::outNet = Text(data, "outNet");
  GameURL::outApk = Text(data, "outApk");
  GameURL::outNet_wd = Text(data, "outNet_wd");
  GameURL::outApk_wd = Text(data, "outApk_wd");
  GameURL::outNet_wd2 = Text(data, "outNet_wd2");
  GameURL::outApk_wd2 = Text(data, "outApk_wd2");
  GameURL::cdn = Text(data, "cdn");
  GameURL::apk = Text(data, "apk");
  // The answer can switch this off but never on: the package's own flag must already be true.
  GameSetting::isUseAPM = GameSetting::isUseAPM && Text(data, "useAPM") == "1";
  GameURL::phpLossURL = Text(data, "phpLossURL");
  if (apkLink) *apkLink = Text(data, "apk");
  std::optional<int> server = SettingConfig::ParseDecimal(Text(data, "versionCode"));
  // The addresses are already stored by now, so an unreadable version does not undo them. With
  // package version 11, a server value of 12 is Newer and 11 is Current.
  if (!server) return Version::Unreadable;
  return *server > GameSetting::versionCode ? Version::Newer : Version::Current;
}
