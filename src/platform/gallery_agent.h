// The gallery bridge Lua calls: media permissions, saving images to the device gallery, picking
// media from it and loading image files. Each operation passes its arguments to the gallery
// plugin unchanged and returns the plugin's answer; callbacks come in a later frame. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/gallery_plugin.h"
#include "engine/texture.h"

class GalleryAgent {
 public:
  using MediaSaveCallback = device::GalleryPlugin::SaveCallback;
  using MediaPickCallback = device::GalleryPlugin::PickCallback;
  using MediaPickMultipleCallback = device::GalleryPlugin::PickManyCallback;

  static int CheckPermission(int permissionType, int MediaType);
  static int RequestPermission(int permissionType, int mediaTypes);
  static void OpenSettings();
  static int SaveImageToGallery(const std::vector<uint8_t>& mediaBytes, const std::string& album,
                                const std::string& filename, MediaSaveCallback callback);
  static int SaveImageToGallery(const std::string& existingMediaPath, const std::string& album,
                                const std::string& filename, MediaSaveCallback callback);
  static int GetImageFromGallery(MediaPickCallback callback, const std::string& title, const std::string& mime);
  static int GetVideoFromGallery(MediaPickCallback callback, const std::string& title, const std::string& mime);
  static int GetAudioFromGallery(MediaPickCallback callback, const std::string& title, const std::string& mime);
  static int GetMixedMediaFromGallery(MediaPickCallback callback, int mediaTypes, const std::string& title);
  static int GetImagesFromGallery(MediaPickMultipleCallback callback, const std::string& title,
                                  const std::string& mime);
  static int SaveImageToGallery(const std::shared_ptr<engine::Texture>& image, const std::string& album,
                                const std::string& filename, MediaSaveCallback callback);
  static bool IsMediaPickerBusy();

  using TextureLoadCallback = std::function<void(std::shared_ptr<engine::Texture> texture)>;
  // Null when the file cannot be read as an image.
  static std::shared_ptr<engine::Texture> LoadImageAtPath(const std::string& imagePath, int maxSize,
                                                          bool markTextureNonReadable, bool generateMipmaps,
                                                          bool linearColorSpace);
  // A failure is logged as an error with its reason; the callback then gets no texture.
  static void LoadImageAtPathAsync(const std::string& imagePath, int maxSize, bool markTextureNonReadable,
                                   bool generateMipmaps, bool linearColorSpace, TextureLoadCallback callback);
};
