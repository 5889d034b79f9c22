#include "device/load_file_plugin.h"

#include <zip.h>

#include "device/java_bridge.h"

namespace device {

void LoadFilePlugin::Register() {
  auto cls = std::make_shared<JavaClass>(ClassName);
  cls->SetStaticMethod("LoadAB", [](const JavaArgs& args) -> JavaValue {
    if (args.size() != 1) throw AndroidJavaException("java.lang.IllegalArgumentException", "LoadAB(String path)");
    auto path = args[0].AsOptionalString();
    auto bytes = path ? LoadAB(*path) : std::nullopt;
    if (!bytes) return JavaValue::Null();
    return JavaValue(std::move(*bytes));
  });
  JavaRuntime::RegisterClass(std::move(cls));
}

void LoadFilePlugin::EnsureRegistered() {
  if (!JavaRuntime::FindClass(ClassName)) Register();
}

std::optional<std::vector<uint8_t>> LoadFilePlugin::LoadAB(const std::string& path) {
  if (packagePath.empty() || path.empty()) return std::nullopt;
  int err = 0;
  zip_t* archive = zip_open(packagePath.c_str(), ZIP_RDONLY, &err);
  if (!archive) return std::nullopt;
  std::optional<std::vector<uint8_t>> result;
  const std::string name = "assets/" + path;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(archive, name.c_str(), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
    if (zip_file_t* f = zip_fopen(archive, name.c_str(), 0)) {
      std::vector<uint8_t> bytes(st.size);
      zip_int64_t n = bytes.empty() ? 0 : zip_fread(f, bytes.data(), bytes.size());
      if (n == static_cast<zip_int64_t>(bytes.size())) result = std::move(bytes);
      zip_fclose(f);
    }
  }
  zip_discard(archive);
  return result;
}

}  // namespace device
