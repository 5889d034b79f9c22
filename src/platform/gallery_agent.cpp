#include "platform/gallery_agent.h"

#include <stdexcept>

#include "engine/log.h"

namespace {
device::GalleryPlugin& Plugin() { return device::GalleryPlugin::Get(); }
}  // namespace

int GalleryAgent::CheckPermission(int permissionType, int MediaType) {
  return Plugin().CheckPermission(permissionType, MediaType);
}

int GalleryAgent::RequestPermission(int permissionType, int mediaTypes) {
  return Plugin().RequestPermission(permissionType, mediaTypes);
}

void GalleryAgent::OpenSettings() { Plugin().OpenSettings(); }

int GalleryAgent::SaveImageToGallery(const std::vector<uint8_t>& mediaBytes, const std::string& album,
                                     const std::string& filename, MediaSaveCallback callback) {
  return Plugin().SaveImageToGallery(mediaBytes, album, filename, std::move(callback));
}

int GalleryAgent::SaveImageToGallery(const std::string& existingMediaPath, const std::string& album,
                                     const std::string& filename, MediaSaveCallback callback) {
  return Plugin().SaveImageToGallery(existingMediaPath, album, filename, std::move(callback));
}

int GalleryAgent::GetImageFromGallery(MediaPickCallback callback, const std::string& title, const std::string& mime) {
  return Plugin().Pick(device::GalleryPlugin::Image, title, mime, std::move(callback));
}

int GalleryAgent::GetVideoFromGallery(MediaPickCallback callback, const std::string& title, const std::string& mime) {
  return Plugin().Pick(device::GalleryPlugin::Video, title, mime, std::move(callback));
}

int GalleryAgent::GetAudioFromGallery(MediaPickCallback callback, const std::string& title, const std::string& mime) {
  return Plugin().Pick(device::GalleryPlugin::Audio, title, mime, std::move(callback));
}

int GalleryAgent::GetMixedMediaFromGallery(MediaPickCallback callback, int mediaTypes, const std::string& title) {
  return Plugin().Pick(mediaTypes, title, "", std::move(callback));
}

int GalleryAgent::GetImagesFromGallery(MediaPickMultipleCallback callback, const std::string& title,
                                       const std::string& mime) {
  return Plugin().PickMany(title, mime, std::move(callback));
}

int GalleryAgent::SaveImageToGallery(const std::shared_ptr<engine::Texture>& image, const std::string& album,
                                     const std::string& filename, MediaSaveCallback callback) {
  if (!image) throw std::invalid_argument("SaveImageToGallery: no texture");
  return Plugin().SaveImageToGallery(*image, album, filename, std::move(callback));
}

std::shared_ptr<engine::Texture> GalleryAgent::LoadImageAtPath(const std::string& imagePath, int maxSize,
                                                               bool markTextureNonReadable, bool, bool) {
  try {
    return Plugin().LoadImageAtPath(imagePath, maxSize, markTextureNonReadable);
  } catch (const std::exception&) {
    return nullptr;
  }
}

void GalleryAgent::LoadImageAtPathAsync(const std::string& imagePath, int maxSize, bool markTextureNonReadable,
                                        bool, bool, TextureLoadCallback callback) {
  Plugin().LoadImageAtPathAsync(imagePath, maxSize, markTextureNonReadable,
                                [callback](std::shared_ptr<engine::Texture> texture, const std::string& error) {
                                  if (!texture) engine::Log::Error(error);
                                  if (callback) callback(texture);
                                });
}

bool GalleryAgent::IsMediaPickerBusy() { return Plugin().IsMediaPickerBusy(); }
