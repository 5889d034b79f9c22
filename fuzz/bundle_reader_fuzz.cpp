// libFuzzer target for the asset-bundle reader. The first byte picks what the rest is:
//   0: a bundle file, loaded from memory as it is;
//   1: assets to write in one of the compressions and read back, which must give them back unchanged;
//   2: the same bundle, then damaged at input-chosen places before it is loaded.
// Modes 1 and 2 reach deep into the LZMA and LZ4 decoders without a seed corpus.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/asset_bundle.h"
#include "engine/asset_bundle_writer.h"
#include "engine/log.h"

namespace {

void Exercise(const std::shared_ptr<engine::AssetBundle>& b) {
  if (!b) return;
  for (auto& a : b->LoadAllAssets()) {
    if (auto m = std::dynamic_pointer_cast<engine::AssetBundleManifest>(a)) {
      for (auto& name : m->GetAllAssetBundles()) m->GetAllDependencies(name);
    }
  }
  b->Unload(true);
}

engine::BuildCompression Pick(uint8_t c) {
  switch (c % 3) {
    case 0: return engine::BuildCompression::Uncompressed();
    case 1: {
      auto l = engine::BuildCompression::LZMA();
      l.lzmaPreset = 0;  // fast enough to write once per input
      return l;
    }
    default: {
      auto l = engine::BuildCompression::LZ4Runtime();
      l.blockSize = 1024;
      return l;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetSink([](engine::LogType, const std::string&) {});
    return true;
  }();
  (void)quiet;
  if (size < 2) return 0;
  const uint8_t mode = data[0] % 3;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (mode == 0) {
    Exercise(engine::AssetBundle::LoadFromMemory(std::move(rest)));
    return 0;
  }

  const auto compression = Pick(static_cast<uint8_t>(rest[0]));
  rest.erase(0, 1);
  // Up to four assets separated by 0xFF bytes; odd ones are templates.
  std::vector<std::string> parts(1);
  for (char c : rest) {
    if (static_cast<uint8_t>(c) == 0xFF && parts.size() < 4) {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  engine::AssetBundleWriter w("fuzz");
  for (size_t i = 0; i < parts.size(); ++i)
    w.Add("a" + std::to_string(i), i % 2 ? engine::AssetType::Template : engine::AssetType::TextAsset, parts[i]);
  std::string file = w.Build(compression);

  if (mode == 1) {
    auto b = engine::AssetBundle::LoadFromMemory(file);
    if (!b) std::abort();  // what the writer wrote must load
    for (size_t i = 0; i < parts.size(); i += 2) {
      auto t = b->LoadAsset<engine::TextAsset>("a" + std::to_string(i));
      if (!t || t->bytes() != parts[i]) std::abort();
    }
    b->Unload(true);
    return 0;
  }

  // Damage: the last bytes of the input name up to four (position, xor) pairs.
  size_t pairs = std::min<size_t>(4, rest.size() / 3);
  for (size_t p = 0; p < pairs; ++p) {
    const uint8_t* q = reinterpret_cast<const uint8_t*>(rest.data()) + rest.size() - 3 * (p + 1);
    size_t pos = (static_cast<size_t>(q[0]) << 8 | q[1]) % file.size();
    file[pos] = static_cast<char>(file[pos] ^ (q[2] | 1));
  }
  Exercise(engine::AssetBundle::LoadFromMemory(std::move(file)));
  return 0;
}
