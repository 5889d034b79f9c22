// The version-record reader and the version comparison on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/version_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto record = VOVudu::Update::VersionInfo::Parse(text)) {
    auto back = VOVudu::Update::VersionInfo::Parse(record->Serialize());
    if (!back) std::abort();
    bool differ = VOVudu::Update::CompareVersion(record->VersionCode, record->PackInfo);
    (void)differ;
    if (!record->VersionCode.empty() && VOVudu::Update::ParseVersion(record->VersionCode) &&
        VOVudu::Update::CompareVersion(record->VersionCode, record->VersionCode))
      std::abort();
  }
  size_t cut = size / 2;
  std::string_view a = text.substr(0, cut), b = text.substr(cut);
  auto va = VOVudu::Update::ParseVersion(a);
  auto vb = VOVudu::Update::ParseVersion(b);
  bool differ = VOVudu::Update::CompareVersion(a, b);
  if (va && vb && differ != (*va != *vb)) std::abort();
  return 0;
}
