// The static utility facade that Lua and content delivery call; for now its two content lookups:
// the MD5 of a stored file (main thread and the download pool threads) and the packaged MD5 of an
// asset name (main thread).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Assets::Code::_Manager {

class LuaUtils {
 public:
  // 32 lower-case hexadecimal digits; "" when no file exists at the path. A read error is raised.
  // Shares no state between calls.
  static std::string GetAssetMD5(const std::string& assetName);
  // The name lower-cased unless it is "AssetBundles" in any case, looked up in the packaged MD5 table.
  static std::optional<std::string> ChangeAssetPath(std::string_view name);
};

}  // namespace Assets::Code::_Manager
