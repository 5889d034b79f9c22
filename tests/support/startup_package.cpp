/*
 * Gathers the demo package's asset files in a map, lets a test change that map, and writes it out
 * as an archive that the engine then uses as its application package. A change made with Set
 * reaches the disk only at the next Install, so a test calls Install again after it.
 */
#include "support/startup_package.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/application.h"
#include "engine/package.h"
#include "support/package_builder.h"

namespace qrva::test {

namespace fs = std::filesystem;

StartupPackage::StartupPackage() {
  fs::path root = fs::path(QRVA_SOURCE_DIR) / "demo/package/assets";
  for (auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    files_[fs::relative(e.path(), root).generic_string()] = ss.str();
  }
  files_["loading.png"] = Png(1280, 720);
}

StartupPackage& StartupPackage::Set(const std::string& assetPath, std::string bytes) {
  if (bytes.empty())
    files_.erase(assetPath);
  else
    files_[assetPath] = std::move(bytes);
  return *this;
}

std::string StartupPackage::Install() {
  PackageBuilder b;
  for (auto& [name, bytes] : files_) b.Add("assets/" + name, bytes);
  std::string path = (dir_ / "app.zip").string();
  fs::remove(path);
  b.Write(path);
  // Installs by one object reuse one path, so the shared package state is cleared before the new
  // archive is used.
  engine::Package::ClearShared();
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  engine::Application::SetDataPath(path);
  fs::create_directories(persistentPath());
  engine::Application::SetPersistentDataPath(persistentPath());
  return path;
}

std::string StartupPackage::Png(int width, int height) {
  std::string b("\x89PNG\r\n\x1a\n", 8);
  b += std::string("\0\0\0\x0d", 4) + "IHDR";
  // High byte first: 1280 gives 00 00 05 00.
  for (int v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xff);
  b += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
  return b;
}

}  // namespace qrva::test
