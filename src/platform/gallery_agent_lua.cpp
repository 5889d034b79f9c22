#include <algorithm>

#include "lua/class_builder.h"
#include "lua/registry.h"
#include "platform/gallery_agent.h"

namespace {

using A = GalleryAgent;

// Lua callbacks of the gallery; an empty one drops the result.
A::MediaSaveCallback SaveCb(lua::LuaFunction f) {
  if (!f.IsValid()) return nullptr;
  return [f](bool ok, const std::string& path) { f.Call(ok, path); };
}

// A Lua string stands for both overloads. A path is text: it never holds a NUL or another control
// byte, while every encoded image does within its first bytes (PNG's signature, JPEG's markers).
// So text is a path, and a path to a missing file fails as the path overload fails, instead of
// being saved as the image.
bool IsPathText(const std::string& s) {
  return std::none_of(s.begin(), s.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
  });
}

A::MediaPickCallback PickCb(lua::LuaFunction f) {
  if (!f.IsValid()) return nullptr;
  return [f](const std::optional<std::string>& path) {
    if (path) f.Call(*path);
    else f.Call(lua::LuaRef());  // nil: the user cancelled
  };
}

A::MediaPickMultipleCallback PickManyCb(lua::LuaFunction f) {
  if (!f.IsValid()) return nullptr;
  return [f](const std::vector<std::string>& paths) { f.Call(paths); };
}

void Register(lua::LuaState& s) {
  using SaveBytes = int (*)(const std::vector<uint8_t>&, const std::string&, const std::string&, A::MediaSaveCallback);
  // The gallery is the first Lua face that hands out textures; their size is all Lua reads.
  lua::ClassBuilder<engine::Texture>(s, "Texture")
      .Property("width", &engine::Texture::width)
      .Property("height", &engine::Texture::height);
  lua::ClassBuilder<A>(s, "GalleryAgent")
      .StaticFunction("CheckPermission", &A::CheckPermission)
      .StaticFunction("RequestPermission", &A::RequestPermission)
      .StaticFunction("OpenSettings", &A::OpenSettings)
      // A Lua string is both the bytes of an image and a path (IsPathText tells them apart).
      .StaticFunction("SaveImageToGallery",
                      [](const std::string& bytesOrPath, const std::string& album, const std::string& filename,
                         lua::LuaFunction f) {
                        if (IsPathText(bytesOrPath)) {
                          return A::SaveImageToGallery(bytesOrPath, album, filename, SaveCb(std::move(f)));
                        }
                        return static_cast<SaveBytes>(&A::SaveImageToGallery)(
                            std::vector<uint8_t>(bytesOrPath.begin(), bytesOrPath.end()), album, filename,
                            SaveCb(std::move(f)));
                      })
      .StaticFunction("GetImageFromGallery",
                      [](lua::LuaFunction f, const std::string& title, const std::string& mime) {
                        return A::GetImageFromGallery(PickCb(std::move(f)), title, mime);
                      })
      .StaticFunction("GetVideoFromGallery",
                      [](lua::LuaFunction f, const std::string& title, const std::string& mime) {
                        return A::GetVideoFromGallery(PickCb(std::move(f)), title, mime);
                      })
      .StaticFunction("GetAudioFromGallery",
                      [](lua::LuaFunction f, const std::string& title, const std::string& mime) {
                        return A::GetAudioFromGallery(PickCb(std::move(f)), title, mime);
                      })
      .StaticFunction("GetMixedMediaFromGallery",
                      [](lua::LuaFunction f, int mediaTypes, const std::string& title) {
                        return A::GetMixedMediaFromGallery(PickCb(std::move(f)), mediaTypes, title);
                      })
      .StaticFunction("GetImagesFromGallery",
                      [](lua::LuaFunction f, const std::string& title, const std::string& mime) {
                        return A::GetImagesFromGallery(PickManyCb(std::move(f)), title, mime);
                      })
      .StaticFunction("SaveImageToGallery",
                      [](std::shared_ptr<engine::Texture> image, const std::string& album, const std::string& filename,
                         lua::LuaFunction f) { return A::SaveImageToGallery(image, album, filename, SaveCb(std::move(f))); })
      .StaticFunction("IsMediaPickerBusy", &A::IsMediaPickerBusy)
      .StaticFunction("LoadImageAtPath", &A::LoadImageAtPath)
      .StaticFunction("LoadImageAtPathAsync", [](const std::string& path, int maxSize, bool nonReadable, bool mipmaps,
                                                 bool linear, lua::LuaFunction f) {
        A::TextureLoadCallback cb;
        if (f.IsValid()) cb = [f](std::shared_ptr<engine::Texture> t) { f.Call(t); };
        A::LoadImageAtPathAsync(path, maxSize, nonReadable, mipmaps, linear, std::move(cb));
      });
}

lua::Registrar registrar("GalleryAgent", Register);

}  // namespace
