#include "content/string_encrypt.h"

#include <iconv.h>
#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "content/content_path.h"
#include "content/content_settings.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/text.h"

using VOVudu::Update::ContentSettings;

namespace Assets::Plugins::Scripts {

namespace {

constexpr int kAlphabetSize = 36;

struct Tables {
  bool built = false;
  std::array<int, 256> position{};  // -1 outside the alphabet
  std::string chars;
};

Tables& KeyTables() {
  static Tables t;
  return t;
}

std::optional<std::unordered_map<std::string, std::string>>& NameMap() {
  static std::optional<std::unordered_map<std::string, std::string>> map;
  return map;
}

bool KeyPatternOk(std::string_view key) {
  for (unsigned char c : key) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return true;
}

// Length in bytes of the UTF-8 sequence that starts at s[i] and the UTF-16 units it stands for, so
// that character positions count as the scramble's other side counts them.
std::pair<size_t, int> NextChar(std::string_view s, size_t i) {
  unsigned char c = s[i];
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  if (i + n > s.size()) return {1, 1};
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return {1, 1};
  }
  return {n, n == 4 ? 2 : 1};
}

std::vector<int> KeyPositions(std::string_view key) {
  const auto& t = KeyTables();
  std::vector<int> pos;
  pos.reserve(key.size());
  for (unsigned char c : key) pos.push_back(t.position[c] < 0 ? 0 : t.position[c]);
  return pos;
}

// Shifts every alphabet character of word by the key positions (sign +1 scrambles, -1 unscrambles).
std::string Shift(std::string_view word, std::string_view key, int sign) {
  const auto& t = KeyTables();
  std::vector<int> pos = KeyPositions(key);
  std::string out;
  out.reserve(word.size() + 12);
  size_t i = 0;
  size_t index = 0;
  while (i < word.size()) {
    auto [len, units] = NextChar(word, i);
    unsigned char c = word[i];
    int p = len == 1 ? t.position[c] : -1;
    if (p >= 0) {
      int q = (p + sign * pos[index % pos.size()]) % kAlphabetSize;
      if (q < 0) q += kAlphabetSize;
      out += t.chars[q];
    } else {
      out.append(word.substr(i, len));
    }
    i += len;
    index += units;
  }
  return out;
}

// DES key bytes: each character as ASCII, "?" for anything outside it.
std::string AsciiKey(std::string_view key) {
  std::string out;
  for (size_t i = 0; i < key.size();) {
    auto [len, units] = NextChar(key, i);
    unsigned char c = key[i];
    out += (len == 1 && c < 0x80) ? static_cast<char>(c) : '?';
    i += len;
    (void)units;
  }
  return out;
}

void SetDesKey(des_ctx& ctx, std::string_view key, uint8_t iv[DES_BLOCK_SIZE]) {
  std::string bytes = AsciiKey(key);
  if (bytes.size() != DES_KEY_SIZE) throw std::invalid_argument("Specified key is not a valid size for this algorithm.");
  if (!des_set_key(&ctx, reinterpret_cast<const uint8_t*>(bytes.data())))
    throw std::invalid_argument("Specified key is a known weak key for 'DES' and cannot be used.");
  std::copy(bytes.begin(), bytes.end(), iv);
}

std::string IconvName(std::string_view codeType) {
  std::string n = engine::text::LowerAscii(std::string(codeType));
  if (n.empty()) return "UTF-8";
  if (n == "unicode" || n == "utf-16") return "UTF-16LE";
  if (n == "bigendianunicode") return "UTF-16BE";
  if (n == "utf-32") return "UTF-32LE";
  return n;
}

// Converts between code pages; none when the conversion is not available or the bytes do not fit it.
std::optional<std::string> Convert(std::string_view in, const std::string& from, const std::string& to) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return std::nullopt;
  out.resize(out.size() - dstLeft);
  return out;
}

}  // namespace

void StringEncrypt::Init() {
  auto& t = KeyTables();
  if (t.built) return;
  t.position.fill(-1);
  if (keyWords.size() != kAlphabetSize) throw std::logic_error("StringEncrypt.keyWords must hold 36 characters");
  for (size_t i = 0; i < keyWords.size(); ++i) {
    unsigned char c = keyWords[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!ok || t.position[c] >= 0) throw std::logic_error("StringEncrypt.keyWords must hold each digit and lower-case letter once");
    t.position[c] = static_cast<int>(i);
  }
  t.chars = keyWords;
  t.built = true;
}

void StringEncrypt::Reset() {
  KeyTables() = Tables{};
  NameMap().reset();
}

std::optional<std::string> StringEncrypt::Scramble(std::string_view word, std::string_view key, std::string_view ext) {
  Init();
  if (word.empty()) {
    // The key never reaches a log line.
    engine::Log::Info("加密内容或密钥不能为空！word = " + std::string(word));
    return std::nullopt;
  }
  if (!KeyPatternOk(key)) throw std::invalid_argument("密钥必须是数字或大小写字母！word = " + std::string(word));
  return Shift(word, key, +1) + std::string(ext);
}

std::optional<std::string> StringEncrypt::Encrypt(std::string_view word, std::string_view key) {
  if (ContentSettings::isUseRandomWord) return EncryptRandomWord(word, key);
  if (key.empty()) return std::string(word);
  return Scramble(word, key, extensionName);
}

std::optional<std::string> StringEncrypt::Encrypt(std::string_view word, std::string_view key, std::string_view extensionEx) {
  if (key.empty()) return std::string(word) + std::string(extensionEx);
  return Scramble(word, key, extensionEx);
}

std::string StringEncrypt::Decode(std::string_view word, std::string_view key) {
  Init();
  if (word.empty() || key.empty()) throw std::invalid_argument("加密内容或密钥不能为空！");
  if (!KeyPatternOk(key)) throw std::invalid_argument("密钥必须是数字或大小写字母！");
  return Shift(word, key, -1);
}

std::optional<std::string> StringEncrypt::EncryptRandomWord(std::string_view word, std::string_view key) {
  if (ContentSettings::isUseRandomWord && !key.empty()) {
    if (word.empty()) {
      engine::Log::Info("加密内容不能为空！word = " + std::string(word));
      return std::nullopt;
    }
    if (!NameMap()) ReadObconfuseFile();
    auto it = NameMap()->find(std::string(word));
    if (it != NameMap()->end()) return it->second;
  }
  return std::string(word) + extensionName;
}

void StringEncrypt::ReadObconfuseFile() {
  std::optional<std::string> text;
  text = LoadTextResource ? LoadTextResource(fileNameToRandomWordFile) : engine::Resources::LoadText(fileNameToRandomWordFile);
  if (!text) throw std::runtime_error("name map resource not found: " + fileNameToRandomWordFile);
  auto doc = nlohmann::json::parse(*text);  // throws on text that is not JSON
  if (!doc.is_array()) throw std::runtime_error("name map is not a JSON array");
  std::unordered_map<std::string, std::string> map;
  for (const auto& entry : doc) {
    auto fileName = entry.is_object() ? entry.find("fileName") : entry.end();
    auto realName = entry.is_object() ? entry.find("realName") : entry.end();
    if (!entry.is_object() || fileName == entry.end() || realName == entry.end() || !fileName->is_string() ||
        !realName->is_string()) {
      engine::Log::Error("name map entry skipped: " + entry.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
      continue;
    }
    const std::string& real = realName->get_ref<const std::string&>();
    if (!VOVudu::Update::IsSafeContentPath(real)) {
      engine::Log::Error("name map entry skipped, unsafe path: " + realName->dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
      continue;
    }
    map.emplace(fileName->get<std::string>(), real);  // the first entry of a name stays
  }
  NameMap() = std::move(map);
}

std::string StringEncrypt::ToBase64(std::string_view bytes) {
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(out.data(), bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  return out;
}

std::string StringEncrypt::FromBase64(std::string_view text) {
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  std::string out(BASE64_DECODE_LENGTH(text.size()) + 1, '\0');
  size_t n = out.size();
  if (!base64_decode_update(&ctx, &n, reinterpret_cast<uint8_t*>(out.data()), text.size(), text.data()) ||
      !base64_decode_final(&ctx)) {
    throw std::invalid_argument("The input is not a valid Base-64 string.");
  }
  out.resize(n);
  return out;
}

std::optional<std::string> StringEncrypt::EncryptStr(std::string_view str, std::string_view key) {
  if (str.empty() || key.empty()) return std::nullopt;
  des_ctx ctx;
  uint8_t iv[DES_BLOCK_SIZE];
  SetDesKey(ctx, key, iv);
  size_t pad = DES_BLOCK_SIZE - str.size() % DES_BLOCK_SIZE;
  std::string plain(str);
  plain.append(pad, static_cast<char>(pad));
  std::string cipher(plain.size(), '\0');
  cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE, iv, plain.size(),
              reinterpret_cast<uint8_t*>(cipher.data()), reinterpret_cast<const uint8_t*>(plain.data()));
  return ToBase64(cipher);
}

std::optional<std::string> StringEncrypt::DecryptStr(std::string_view str, std::string_view key) {
  if (str.empty() || key.empty()) return std::nullopt;
  des_ctx ctx;
  uint8_t iv[DES_BLOCK_SIZE];
  SetDesKey(ctx, key, iv);
  std::string cipher = FromBase64(str);
  if (cipher.empty() || cipher.size() % DES_BLOCK_SIZE != 0) throw std::invalid_argument("Length of the data to decrypt is invalid.");
  std::string plain(cipher.size(), '\0');
  cbc_decrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE, iv, cipher.size(),
              reinterpret_cast<uint8_t*>(plain.data()), reinterpret_cast<const uint8_t*>(cipher.data()));
  unsigned pad = static_cast<unsigned char>(plain.back());
  bool ok = pad >= 1 && pad <= DES_BLOCK_SIZE;
  for (unsigned i = 0; ok && i < pad; ++i) ok = static_cast<unsigned char>(plain[plain.size() - 1 - i]) == pad;
  if (!ok) throw std::invalid_argument("Padding is invalid and cannot be removed.");
  plain.resize(plain.size() - pad);
  return plain;
}

std::string StringEncrypt::Base64Encode(std::string_view info, std::string_view code_type) {
  auto bytes = Convert(info, "UTF-8", IconvName(code_type));
  if (!bytes) return std::string(info);
  return ToBase64(*bytes);
}

std::string StringEncrypt::Base64Decode(std::string_view info, std::string_view code_type) {
  std::string bytes = FromBase64(info);
  auto text = Convert(bytes, IconvName(code_type), "UTF-8");
  if (!text) return std::string(info);
  return *text;
}

std::string StringEncrypt::GetAssetNameByObfucation(std::string_view assetName, std::string_view md5ObfucationPath) {
  if (assetName.empty() || md5ObfucationPath.empty() || !ContentSettings::isOnlyObfuAssetName)
    return std::string(md5ObfucationPath);
  size_t slash = assetName.rfind('/');
  std::string folder = slash == std::string_view::npos ? "" : std::string(assetName.substr(0, slash + 1));
  return folder + std::string(md5ObfucationPath);
}

}  // namespace Assets::Plugins::Scripts
