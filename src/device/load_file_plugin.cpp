/*
 * Registers a Java class whose static LoadAB checks its argument, reads an entry from the
 * application package and turns the result into a Java byte array or null.
 */
#include "device/load_file_plugin.h"

#include "device/java_bridge.h"
#include "engine/application.h"
#include "engine/package.h"

namespace device {

void LoadFilePlugin::Register() {
  auto cls = std::make_shared<JavaClass>(ClassName);
  cls->SetStaticMethod("LoadAB", [](const JavaArgs& args) -> JavaValue {
    if (args.size() != 1) throw AndroidJavaException("java.lang.IllegalArgumentException", "LoadAB(String path)");
    auto path = args[0].AsOptionalString();
    auto bytes = path ? LoadAB(*path) : std::nullopt;
    // Null has to be made explicitly, because a default JavaValue means void.
    if (!bytes) return JavaValue::Null();
    return JavaValue(std::move(*bytes));
  });
  JavaRuntime::RegisterClass(std::move(cls));
}

void LoadFilePlugin::EnsureRegistered() {
  if (!JavaRuntime::FindClass(ClassName)) Register();
}

std::optional<std::vector<uint8_t>> LoadFilePlugin::LoadAB(const std::string& path) {
  if (path.empty()) return std::nullopt;
  auto package = engine::Package::Shared(engine::Application::dataPath());
  std::string bytes;
  // The path "ui/main" is read as "assets/ui/main"; an unavailable package and a failed read give
  // the same empty answer.
  if (!package || !package->Read("assets/" + path, bytes)) return std::nullopt;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace device
