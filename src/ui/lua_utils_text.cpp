// LuaUtils: text, cipher and web.
#include <stdexcept>
#include <utility>
#include <vector>

#include "content/string_encrypt.h"
#include "engine/text.h"
#include "engine/ui/utf16.h"
#include "engine/web_request.h"
#include "engine/www.h"
#include "net/utf8_text.h"
#include "ui/lua_utils.h"

namespace Assets::Code::_Manager {

using Assets::Plugins::Scripts::StringEncrypt;

namespace {

using HeaderPairs = std::vector<std::pair<std::string, std::string>>;

// The header pair list "name,value,name,value"; none for an odd number of pieces. The web request
// would let a later value replace an earlier one of the same name, so a repeat is refused here.
std::optional<HeaderPairs> ReadHeaderPairs(const std::string& headers) {
  HeaderPairs pairs;
  if (headers.empty()) return pairs;
  std::vector<std::string> pieces = engine::text::Split(headers, ',');
  if (pieces.size() % 2 != 0) return std::nullopt;
  for (size_t i = 0; i < pieces.size(); i += 2) {
    for (const auto& [name, value] : pairs) {
      if (engine::text::LowerAscii(name) == engine::text::LowerAscii(pieces[i]))
        throw std::invalid_argument("request header " + pieces[i] + " is given twice");
    }
    pairs.emplace_back(std::move(pieces[i]), std::move(pieces[i + 1]));
  }
  return pairs;
}

// The DES key as the cipher takes it: each UTF-16 unit of the key, "?" for those outside ASCII.
std::string CipherKey(std::string_view key) {
  std::string out;
  for (char16_t unit : engine::Utf8ToUtf16(key)) out += unit < 0x80 ? static_cast<char>(unit) : '?';
  return out;
}

}  // namespace

std::string LuaUtils::BytesToStr(std::string_view bytes) { return utf8_text::Sanitize(bytes); }

std::string LuaUtils::StrToBytes(std::string_view str) { return utf8_text::Sanitize(str); }

std::string LuaUtils::Base64Decode(std::string_view info, std::string_view code_type) {
  return StringEncrypt::Base64Decode(info, code_type);
}

// The cipher is StringEncrypt's (the same format), given the key already in its ASCII form.
std::optional<std::string> LuaUtils::EncryptStr(std::string_view str, std::string_view key) {
  if (str.empty() || key.empty()) return std::nullopt;
  return StringEncrypt::EncryptStr(str, CipherKey(key));
}

std::optional<std::string> LuaUtils::DecryptStr(std::string_view str, std::string_view key) {
  if (str.empty() || key.empty()) return std::nullopt;
  auto plain = StringEncrypt::DecryptStr(str, CipherKey(key));
  if (!plain) return std::nullopt;
  return utf8_text::Sanitize(*plain);
}

std::shared_ptr<engine::WWW> LuaUtils::GetWWWObj(const std::string& url, const std::string& data, const std::string& headers) {
  auto pairs = ReadHeaderPairs(headers);
  if (!pairs) return nullptr;
  return std::make_shared<engine::WWW>(url, data, *pairs);
}

std::shared_ptr<engine::WebRequest> LuaUtils::GetEngineWebRequestObj(const std::string& url, const std::string& data,
                                                                     const std::string& headers) {
  auto pairs = ReadHeaderPairs(headers);
  if (!pairs) return nullptr;
  auto request = engine::WebRequest::Post(url, data);
  for (const auto& [name, value] : *pairs) request->SetRequestHeader(name, value);
  return request;
}

}  // namespace Assets::Code::_Manager
