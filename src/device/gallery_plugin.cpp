#include "device/gallery_plugin.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/main_thread.h"

namespace device {

namespace fs = std::filesystem;

namespace {
// Album and file names are names, never paths: only their last part counts, and "." or ".." none.
fs::path NamePart(const std::string& name) {
  fs::path last = fs::path(name).filename();
  return (last == "." || last == "..") ? fs::path() : last;
}
}  // namespace

GalleryPlugin& GalleryPlugin::Get() {
  static GalleryPlugin g;
  return g;
}

void GalleryPlugin::Reset() { *this = GalleryPlugin(); }

int GalleryPlugin::CheckPermission(int, int) const { return permission; }

int GalleryPlugin::RequestPermission(int, int) {
  permission = requestAnswer;
  return permission;
}

int GalleryPlugin::Save(const std::string& bytes, const std::string& album, const std::string& filename,
                        SaveCallback done) {
  bool ok = false;
  std::string saved;
  fs::path name = NamePart(filename);
  if (permission == Granted && !name.empty()) {
    std::error_code ec;
    fs::path root = galleryFolder.empty() ? fs::temp_directory_path(ec) / "gallery" : fs::path(galleryFolder);
    fs::path target = root / NamePart(album) / name;
    fs::create_directories(target.parent_path(), ec);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    ok = out && out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && out.flush();
    if (ok) saved = target.string();
  }
  if (done) engine::MainThread::Post([done, ok, saved] { done(ok, saved); });
  return permission;
}

int GalleryPlugin::SaveImageToGallery(const std::vector<uint8_t>& bytes, const std::string& album,
                                      const std::string& filename, SaveCallback done) {
  return Save(std::string(bytes.begin(), bytes.end()), album, filename, std::move(done));
}

int GalleryPlugin::SaveImageToGallery(const std::string& existingMediaPath, const std::string& album,
                                      const std::string& filename, SaveCallback done) {
  std::ifstream in(existingMediaPath, std::ios::binary);
  if (!in) {
    if (done) engine::MainThread::Post([done] { done(false, ""); });
    return permission;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return Save(bytes.str(), album, filename, std::move(done));
}

int GalleryPlugin::SaveImageToGallery(const engine::Texture& image, const std::string& album,
                                      const std::string& filename, SaveCallback done) {
  if (image.bytes().empty()) {
    if (done) engine::MainThread::Post([done] { done(false, ""); });
    return permission;
  }
  return Save(image.bytes(), album, filename, std::move(done));
}

std::shared_ptr<engine::Texture> GalleryPlugin::LoadImageAtPath(const std::string& imagePath, int,
                                                                bool markTextureNonReadable) {
  std::ifstream in(imagePath, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + imagePath);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  auto texture = std::make_shared<engine::Texture>();
  if (!texture->LoadImage(bytes.str())) throw std::runtime_error(imagePath + " is not a PNG or JPEG image");
  // A texture marked non-readable keeps its size but gives its bytes up.
  if (markTextureNonReadable) {
    auto sized = std::make_shared<engine::Texture>(texture->width(), texture->height());
    sized->SetName(texture->GetName());
    texture = sized;
  }
  std::erase_if(textures_, [](const auto& t) { return t->IsDestroyed(); });
  textures_.push_back(texture);
  return texture;
}

void GalleryPlugin::LoadImageAtPathAsync(
    const std::string& imagePath, int maxSize, bool markTextureNonReadable,
    std::function<void(std::shared_ptr<engine::Texture>, const std::string& error)> done) {
  std::shared_ptr<engine::Texture> texture;
  std::string error;
  try {
    texture = LoadImageAtPath(imagePath, maxSize, markTextureNonReadable);
  } catch (const std::exception& e) {
    error = e.what();
  }
  engine::MainThread::Post([done, texture, error] {
    if (done) done(texture, error);
  });
}

int GalleryPlugin::Pick(int mediaTypes, const std::string& title, const std::string& mime, PickCallback done) {
  if (busy_) return Denied;
  if (permission != Granted) return permission;
  picks.push_back({mediaTypes, title, mime});
  busy_ = true;
  std::optional<std::string> answer;
  if (!pickAnswer.empty()) answer = pickAnswer.front();
  engine::MainThread::Post([this, done, answer] {
    busy_ = false;
    if (done) done(answer);
  });
  return permission;
}

int GalleryPlugin::PickMany(const std::string& title, const std::string& mime, PickManyCallback done) {
  if (busy_) return Denied;
  if (permission != Granted) return permission;
  picks.push_back({Image, title, mime});
  busy_ = true;
  engine::MainThread::Post([this, done, answer = pickAnswer] {
    busy_ = false;
    if (done) done(answer);
  });
  return permission;
}

}  // namespace device
