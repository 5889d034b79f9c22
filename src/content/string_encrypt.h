// The name scramble of packaged files and its inverse, the packaged name map that can stand in for
// it, the DES string cipher, Base64 text conversions and the two transfer-name hooks. Main thread
// (the cipher and Base64 helpers touch no shared state and may run anywhere).
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Assets::Plugins::Scripts {

class StringEncrypt {
 public:
  // The scramble alphabet: each ASCII digit and lower-case letter once. Shared with the packing
  // tool that names the shipped files; change both together.
  static inline std::string keyWords = "xhftkn4z9bg8yio5usl0mdeq1vwc362pjr7a";
  static constexpr const char* extensionName = ".assetbundle";
  // Name of the packaged name-map resource; Lua can read and replace it.
  static inline std::string fileNameToRandomWordFile = "fileNameToConfuseFile";
  // Reads a packaged text resource by name (none when it is missing); unset, the package's built-in
  // resources are read. Tests set their own.
  static inline std::function<std::optional<std::string>(const std::string& name)> LoadTextResource;

  struct FileNameToConfuseNameClass {
    std::string fileName;
    std::string realName;
  };

  // Name scramble, two-argument form: the name map while it is switched on, the word itself for an
  // empty key, none (and a log line) for an empty word; throws for a key that is not ASCII letters
  // and digits.
  static std::optional<std::string> Encrypt(std::string_view word, std::string_view key);
  // With a chosen extension and no name-map branch.
  static std::optional<std::string> Encrypt(std::string_view word, std::string_view key, std::string_view extensionEx);
  // The inverse of the scramble (the extension is kept). Throws for an empty word or key, or a bad key.
  static std::string Decode(std::string_view word, std::string_view key);
  static std::optional<std::string> EncryptRandomWord(std::string_view word, std::string_view key);
  // Reads the name map again from the packaged resource; throws when it is missing or not a JSON array.
  static void ReadObconfuseFile();

  // DES-CBC with PKCS7 padding, key and IV the ASCII bytes of key, as standard Base64. None for an empty
  // argument; throws for a key that is not 8 bytes, text that is not Base64 or bad padding.
  static std::optional<std::string> EncryptStr(std::string_view str, std::string_view key);
  static std::optional<std::string> DecryptStr(std::string_view str, std::string_view key);

  // Base64 of the text in the named code page (UTF-8 when empty); the input unchanged when the code
  // page is not available.
  static std::string Base64Encode(std::string_view info, std::string_view code_type);
  // Throws for text that is not Base64; the input unchanged when the bytes do not convert.
  static std::string Base64Decode(std::string_view info, std::string_view code_type);

  static std::string GetAssetNameByObfucation(std::string_view assetName, std::string_view md5ObfucationPath);
  static std::string GetTransferAssetName(std::string_view assetName) { return std::string(assetName); }
  static std::string GetCustomTransferName(std::string_view oldName) { return std::string(oldName); }

  // Standard Base64 of bytes, and its inverse (throws std::invalid_argument for text that is not Base64).
  static std::string ToBase64(std::string_view bytes);
  static std::string FromBase64(std::string_view text);

  // Forgets the alphabet tables and the name map (after keyWords or the resource changed).
  static void Reset();

 private:
  static void Init();
  static std::optional<std::string> Scramble(std::string_view word, std::string_view key, std::string_view ext);
};

}  // namespace Assets::Plugins::Scripts
